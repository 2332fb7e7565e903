#include "link/comport.h"
#include "link/comtext.h"
#include "link/portmap.h"
#include "link/serialsource.h"
#include "link/tick.h"
#include "pseudo_terminal.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Bytes cross a pseudo-terminal asynchronously; wait (bounded) until the
// expected amount has arrived.
int WaitForQueued(CComPort& port, int expected) {
    int queued = 0;
    for (int i = 0; i < 2000 && queued < expected; ++i) {
        queued = port.BytesQueued();
        if (queued < expected) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return queued;
}

bool DescriptorIsOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

class LinkComPort : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_pty.Ok()) << "no pseudo-terminal available"; }
    PseudoTerminal m_pty;
};

TEST_F(LinkComPort, OpensRaw8N1ByMappedNumberAndByPath) {
    PortMap ports;
    ports.Map(12, m_pty.SlavePath());
    for (const std::string& text : {std::string("12"), m_pty.SlavePath()}) {
        const std::unique_ptr<CByteSource> source = OpenSource(text, ports);
        ASSERT_TRUE(source) << text;
        const int fd = source->Descriptor();
        // A fresh pseudo-terminal starts cooked (ICANON, ECHO, ICRNL, IXON,
        // OPOST at 38400), so every flag checked here was changed by Open.
        termios tio{};
        ASSERT_EQ(0, tcgetattr(fd, &tio));
        EXPECT_EQ(CS8, tio.c_cflag & CSIZE);
        EXPECT_EQ(0u, tio.c_cflag & (PARENB | CSTOPB | CRTSCTS));
        EXPECT_EQ(tcflag_t(CREAD | CLOCAL), tio.c_cflag & (CREAD | CLOCAL));
        EXPECT_EQ(B230400, cfgetispeed(&tio));
        EXPECT_EQ(B230400, cfgetospeed(&tio));
        EXPECT_EQ(0u, tio.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN));
        EXPECT_EQ(0u, tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP));
        EXPECT_EQ(0u, tio.c_oflag & OPOST);
        EXPECT_EQ(0, tio.c_cc[VMIN]);
        EXPECT_EQ(0, tio.c_cc[VTIME]);
        const int flags = fcntl(fd, F_GETFL);
        EXPECT_TRUE(flags & O_NONBLOCK);
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    }
}

TEST_F(LinkComPort, DeliversEveryByteValueInOrderWithoutWaiting) {
    CComPort port;
    ASSERT_TRUE(port.OpenPath(m_pty.SlavePath(), 230400));

    unsigned char nothing[16];
    EXPECT_EQ(0, port.BytesQueued());
    EXPECT_EQ(0, port.Read(nothing, sizeof nothing));

    // All byte values, sync words, CR/LF and XON/XOFF included, must pass
    // untranslated. Stay below the 4095 bytes a pseudo-terminal buffers.
    std::vector<unsigned char> sent;
    for (int i = 0; i < 3000; ++i) {
        sent.push_back(static_cast<unsigned char>((i * 7 + i / 256) & 0xFF));
    }
    ASSERT_EQ(ssize_t(sent.size()), write(m_pty.Master(), sent.data(), sent.size()));

    std::vector<unsigned char> received;
    while (received.size() < sent.size()) {
        const int queued = WaitForQueued(port, 1);
        ASSERT_GT(queued, 0) << "after " << received.size() << " bytes";
        std::vector<unsigned char> chunk(queued);
        ASSERT_EQ(queued, port.Read(chunk.data(), queued));
        received.insert(received.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(sent, received);
    EXPECT_EQ(0, port.BytesQueued());
    // Asking for more than is there returns what is there, at once.
    EXPECT_EQ(0, port.Read(nothing, sizeof nothing));
}

TEST_F(LinkComPort, WritesReachTheOtherEnd) {
    CComPort port;
    ASSERT_TRUE(port.OpenPath(m_pty.SlavePath(), 230400));
    const unsigned char bytes[] = {0x03, 0x0D, 0x0A, 0x11, 0x13, 0x00, 0xFF};
    ASSERT_EQ(int(sizeof bytes), port.Write(bytes, sizeof bytes));
    unsigned char back[sizeof bytes] = {};
    size_t got = 0;
    for (int i = 0; i < 2000 && got < sizeof bytes; ++i) {
        const ssize_t n = read(m_pty.Master(), back + got, sizeof back - got);
        if (n > 0) {
            got += size_t(n);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_EQ(sizeof bytes, got);
    EXPECT_EQ(0, memcmp(bytes, back, sizeof bytes));
}

TEST_F(LinkComPort, ClosedPortTouchesNothing) {
    CComPort port;
    unsigned char buffer[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(0, port.BytesQueued());
    EXPECT_EQ(0, port.Read(buffer, sizeof buffer));
    EXPECT_EQ(0, port.Write(buffer, sizeof buffer));
    for (unsigned char b : buffer) {
        EXPECT_EQ(0xAA, b);
    }
    EXPECT_FALSE(port.Close());
}

TEST_F(LinkComPort, CloseOnceThenRefusesAndReopens) {
    CComPort port;
    ASSERT_TRUE(port.OpenPath(m_pty.SlavePath(), 230400));
    const int fd = port.Handle();
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(DescriptorIsOpen(fd));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Close());
    EXPECT_EQ(0, port.BytesQueued());
    // Neither the lock nor the exclusive mode outlives the close.
    EXPECT_TRUE(port.OpenPath(m_pty.SlavePath(), 230400));
}

TEST_F(LinkComPort, DestructorClosesThePort) {
    int fd = -1;
    {
        CComPort port;
        ASSERT_TRUE(port.OpenPath(m_pty.SlavePath(), 230400));
        fd = port.Handle();
        ASSERT_TRUE(DescriptorIsOpen(fd));
    }
    EXPECT_FALSE(DescriptorIsOpen(fd));
    CComPort again;
    EXPECT_TRUE(again.OpenPath(m_pty.SlavePath(), 230400));
}

TEST_F(LinkComPort, RefusesWhatIsNotAUsableSerialPort) {
    char fileTemplate[] = "/tmp/link_comport_XXXXXX";
    const int fileFd = mkstemp(fileTemplate);
    ASSERT_GE(fileFd, 0);
    close(fileFd);
    const std::string regularFile = fileTemplate;
    const std::string missing = regularFile + "_missing";

    const struct {
        const char* what;
        std::string path;
        int baud;
    } cases[] = {
        {"regular file", regularFile, 230400},
        {"directory", "/tmp", 230400},
        {"missing path", missing, 230400},
        {"empty path", "", 230400},
        {"character device that is no terminal", "/dev/null", 230400},
        {"rate termios cannot name", m_pty.SlavePath(), 12345},
        {"zero rate", m_pty.SlavePath(), 0},
        {"negative rate", m_pty.SlavePath(), -230400},
    };
    for (const auto& c : cases) {
        CComPort port;
        EXPECT_FALSE(port.OpenPath(c.path, c.baud)) << c.what;
        EXPECT_FALSE(port.IsOpen()) << c.what;
        EXPECT_EQ(0, port.BytesQueued()) << c.what;
    }
    struct stat info {};
    EXPECT_NE(0, stat(missing.c_str(), &info)) << "a missing path must not be created";
    ASSERT_EQ(0, stat(regularFile.c_str(), &info));
    EXPECT_EQ(0, info.st_size);
    unlink(regularFile.c_str());

    // A refused rate leaves the port free for a good one.
    CComPort port;
    EXPECT_TRUE(port.OpenPath(m_pty.SlavePath(), 230400));
}

TEST_F(LinkComPort, NumbersResolveToDeviceNodes) {
    PortMap ports;
    ports.Map(3, "/dev/pts/77");
    ports.Map(4, "/tmp");
    const struct {
        int number;
        const char* path;
    } cases[] = {
        {1, "/dev/ttyS0"}, {12, "/dev/ttyS11"}, {3, "/dev/pts/77"}, {0, ""}, {-1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.path, ports.PathFor(c.number)) << c.number;
        EXPECT_EQ(c.number == 3 ? "/dev/ttyS2" : c.path, DefaultDevicePath(c.number)) << c.number;
    }

    CComPort port;
    EXPECT_FALSE(port.Open(0, 230400));
    EXPECT_FALSE(port.Open(-5, 230400));
    EXPECT_FALSE(port.IsOpen());
    // Numbers that name no node, and a mapped path that is no terminal: the
    // map's paths go through the same checks as a typed one.
    for (const char* text : {"0", "-5", "4", "2147483648"})
        EXPECT_EQ(OpenSource(text, ports), nullptr) << text;
}

TEST_F(LinkComPort, RefusesAPortInUseElsewhere) {
    CComPort first;
    ASSERT_TRUE(first.OpenPath(m_pty.SlavePath(), 230400));
    CComPort second;
    EXPECT_FALSE(second.OpenPath(m_pty.SlavePath(), 230400));
    EXPECT_FALSE(second.IsOpen());
    first.Close();

    // Another program holding the advisory lock keeps us out as well.
    const int other = open(m_pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(0, flock(other, LOCK_EX | LOCK_NB));
    EXPECT_FALSE(second.OpenPath(m_pty.SlavePath(), 230400));
    close(other);
    EXPECT_TRUE(second.OpenPath(m_pty.SlavePath(), 230400));
}

// Whether the terminal behind `fd` is in exclusive mode (a property of the
// terminal, not of the descriptor).
bool Exclusive(int fd) {
    int held = -1;
    EXPECT_EQ(0, ioctl(fd, TIOCGEXCL, &held));
    return held != 0;
}

TEST_F(LinkComPort, AFailedOpenLeavesTheHoldersExclusiveMode) {
    CComPort first;
    ASSERT_TRUE(first.OpenPath(m_pty.SlavePath(), 230400));
    ASSERT_TRUE(Exclusive(first.Handle()));
    // As root the second copy gets the node open and fails on the lock; as
    // anyone else the exclusive mode already stops it at the open. Either way
    // its clean-up must leave the first copy's mode alone.
    for (int attempt = 0; attempt < 2; ++attempt) {
        CComPort second;
        EXPECT_FALSE(second.OpenPath(m_pty.SlavePath(), 230400));
        EXPECT_TRUE(Exclusive(first.Handle())) << "after failed open " << attempt + 1;
    }
    if (geteuid() != 0) {
        const int other = open(m_pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_LT(other, 0) << "an ordinary user must still be kept out";
        if (other >= 0) {
            close(other);
        }
    }
    // The holder's own close does lift it.
    const int watcher = open(m_pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (watcher >= 0) {
        first.Close();
        EXPECT_FALSE(Exclusive(watcher));
        close(watcher);
    }
}

TEST_F(LinkComPort, ClosingLeavesAnExclusiveModeItDidNotSet) {
    // Another program holds the terminal exclusively; only root gets past.
    const int holder = open(m_pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(0, ioctl(holder, TIOCEXCL));
    {
        CComPort port;
        if (!port.OpenPath(m_pty.SlavePath(), 230400)) {
            close(holder);
            GTEST_SKIP() << "only root can open a terminal held exclusively";
        }
        EXPECT_TRUE(port.Close());
    }
    EXPECT_TRUE(Exclusive(holder));
    close(holder);
}

TEST_F(LinkComPort, AVanishedDeviceAnswersNothingQueuedAndNothingRead) {
    CComPort port;
    ASSERT_TRUE(port.OpenPath(m_pty.SlavePath(), 230400));
    const unsigned char some[100] = {};
    ASSERT_EQ(ssize_t(sizeof some), write(m_pty.Master(), some, sizeof some));
    ASSERT_EQ(WaitForQueued(port, 100), 100);
    m_pty.CloseMaster();

    // The receiver keeps polling a port that went away: every call comes
    // straight back (the port never blocks), with nothing queued and nothing
    // read (the end of the file on a hung-up terminal, a failure on some
    // drivers); what was queued before the hang-up is gone with it.
    unsigned char buffer[256];
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(port.BytesQueued(), 0);
        EXPECT_LE(port.Read(buffer, sizeof buffer), 0);
    }
    EXPECT_TRUE(port.Close());
}

// The serial source's end when the other side hangs up, as the window's
// tick meets it: asking what is queued finds the hang-up.
TEST_F(LinkComPort, TheSerialSourceSaysTheDeviceHungUp) {
    CSerialSource source;
    ASSERT_TRUE(source.Open(m_pty.SlavePath())) << source.Failure();
    const unsigned char frame[4] = {0xA5, 0x5A, 1, 2};
    ASSERT_EQ(ssize_t(sizeof frame), write(m_pty.Master(), frame, sizeof frame));
    std::vector<unsigned char> got;
    unsigned char buffer[MAX_BYTES_PER_TICK];
    for (int i = 0; i < 2000 && got.size() < sizeof frame; ++i) {
        const int n = ReadTick(source, buffer);
        got.insert(got.end(), buffer, buffer + n);
        if (got.size() < sizeof frame)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, std::vector<unsigned char>(frame, frame + sizeof frame));
    EXPECT_EQ(ReadTick(source, buffer), 0);
    EXPECT_EQ(source.Failure(), "") << "nothing queued is no hang-up";

    m_pty.CloseMaster();
    // The kernel reports the hang-up at once; the bound only keeps a fault
    // from hanging the test.
    for (int i = 0; i < 2000 && source.Failure().empty(); ++i)
        EXPECT_EQ(ReadTick(source, buffer), 0);
    EXPECT_EQ(source.LastFailure().kind, LinkFailure::HungUp);
    EXPECT_EQ(source.LastFailure().subject, m_pty.SlavePath());
    EXPECT_EQ(source.Failure(), m_pty.SlavePath() + ": the device went away");
    // It stays the reason, whatever the tick asks afterwards.
    EXPECT_EQ(ReadTick(source, buffer), 0);
    EXPECT_EQ(source.LastFailure().kind, LinkFailure::HungUp);
    EXPECT_TRUE(source.Close());
}

} // namespace
