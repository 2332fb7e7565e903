// Why a port does not open, and what opening leaves behind on the line.
#include "link/comport.h"
#include "link/wireformat.h"

#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal: the slave is the port under test, the master the device.
struct PtyPair {
    PtyPair() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
            slave = ptsname(master);
    }
    ~PtyPair() {
        if (master >= 0)
            close(master);
    }
    int master = -1;
    std::string slave;
};

struct TempDir {
    TempDir() {
        char pattern[] = "/tmp/vantor-open-XXXXXX";
        path = mkdtemp(pattern) ? pattern : "";
    }
    ~TempDir() {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;
};

TEST(LinkOpenFailure, EachReasonIsNamedWithItsNode) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string file = dir.path + "/capture.bin";
    close(open(file.c_str(), O_WRONLY | O_CREAT, 0644));
    PtyPair held;
    ASSERT_FALSE(held.slave.empty());
    CComPort holder;
    ASSERT_TRUE(holder.OpenPath(held.slave, LINE_BAUD));

    const struct {
        std::string path;
        LinkFailure::Kind kind;
        std::string line;
    } cases[] = {
        {dir.path + "/ttyUSB0", LinkFailure::NoSuchDevice, dir.path + "/ttyUSB0: no such device"},
        {file, LinkFailure::NotSerialDevice, file + ": not a serial device"},
        {dir.path, LinkFailure::NotSerialDevice, dir.path + ": not a serial device"},
        // A character device, but no terminal.
        {"/dev/null", LinkFailure::NotSerialDevice, "/dev/null: not a serial device"},
        {held.slave, LinkFailure::Busy, held.slave + ": busy, in use by another program"},
    };
    for (const auto& c : cases) {
        CComPort port;
        EXPECT_FALSE(port.OpenPath(c.path, LINE_BAUD)) << c.path;
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(port.LastFailure().kind, c.kind) << c.path;
        EXPECT_EQ(DescribeFailure(port.LastFailure()), c.line);
    }
}

TEST(LinkOpenFailure, APathThatIsNoCharacterDeviceIsNeverOpened) {
    TempDir dir;
    const std::string file = dir.path + "/not-a-port";
    close(open(file.c_str(), O_WRONLY | O_CREAT, 0644));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, file.c_str(), IN_OPEN), 0);
    CComPort port;
    EXPECT_FALSE(port.OpenPath(file, LINE_BAUD));
    alignas(inotify_event) char events[4096];
    EXPECT_LT(read(watch, events, sizeof events), 0) << "the file was opened";
    close(watch);
}

// The failure an unprivileged user meets opening `path`: as root, the open
// runs in a child that has given up root for the nobody account.
LinkFailure OpenAsUnprivilegedUser(const std::string& path) {
    if (geteuid() != 0) {
        CComPort port;
        port.OpenPath(path, LINE_BAUD);
        return port.LastFailure();
    }
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        constexpr uid_t kNobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(1);
        CComPort port;
        port.OpenPath(path, LINE_BAUD);
        const std::string answer = std::to_string(port.LastFailure().kind) + " " +
                                   port.LastFailure().group + " " + port.LastFailure().owner;
        _exit(write(channel[1], answer.data(), answer.size()) < 0 ? 1 : 0);
    }
    close(channel[1]);
    char answer[256] = {};
    const ssize_t n = child > 0 ? read(channel[0], answer, sizeof answer - 1) : -1;
    close(channel[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    if (n <= 0)
        return {};
    char* rest = nullptr;
    LinkFailure failure(static_cast<LinkFailure::Kind>(std::strtol(answer, &rest, 10)), path);
    const std::string names = *rest == ' ' ? rest + 1 : "";
    const std::size_t space = names.find(' ');
    failure.group = names.substr(0, space);
    failure.owner = space == std::string::npos ? "" : names.substr(space + 1);
    return failure;
}

// A group is named only when joining it would give read and write access;
// otherwise the node's owner is.
TEST(LinkOpenFailure, PermissionDeniedNamesAGroupThatGivesAccessOrTheOwner) {
    for (const mode_t mode : {0000, 0600, 0660}) {
        PtyPair pty;
        ASSERT_FALSE(pty.slave.empty());
        ASSERT_EQ(chmod(pty.slave.c_str(), mode), 0);
        struct stat info {};
        ASSERT_EQ(stat(pty.slave.c_str(), &info), 0);
        const group* owningGroup = getgrgid(info.st_gid);
        const passwd* owner = getpwuid(info.st_uid);
        ASSERT_NE(owningGroup, nullptr);
        ASSERT_NE(owner, nullptr);
        const LinkFailure failure = OpenAsUnprivilegedUser(pty.slave);
        if (failure.kind == LinkFailure::None && mode != 0)
            continue; // a user other than root owns the node and opens it
        if (failure.kind == LinkFailure::None)
            GTEST_SKIP() << "could not run the open without root's rights";
        EXPECT_EQ(failure.kind, LinkFailure::PermissionDenied);
        const bool groupHelps = mode == 0660 && info.st_gid != 0;
        EXPECT_EQ(failure.group, groupHelps ? owningGroup->gr_name : "") << std::oct << mode;
        EXPECT_EQ(DescribeFailure(failure),
                  pty.slave + ": permission denied " +
                      (groupHelps
                           ? "(the node belongs to group " + std::string(owningGroup->gr_name)
                           : "(only its owner " + std::string(owner->pw_name) + " may open it") +
                      ")")
            << std::oct << mode;
    }
}

TEST(LinkOpenFailure, SuccessClearsTheLastFailure) {
    PtyPair pty;
    CComPort port;
    EXPECT_FALSE(port.OpenPath("/nonexistent-node", LINE_BAUD));
    EXPECT_FALSE(port.Open(0, LINE_BAUD));
    EXPECT_EQ(DescribeFailure(port.LastFailure()), "COM0: no such device");
    ASSERT_TRUE(port.OpenPath(pty.slave, LINE_BAUD));
    EXPECT_FALSE(port.LastFailure());
}

TEST(LinkOpenFailure, TheLinesSettingsArePutBackAtClose) {
    for (bool byDestructor : {false, true}) {
        PtyPair pty;
        ASSERT_FALSE(pty.slave.empty());
        // Another holder of the line, with cooked settings at 9600 baud.
        const int other = open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        termios before{};
        ASSERT_EQ(tcgetattr(other, &before), 0);
        before.c_lflag |= ICANON | ECHO;
        cfsetispeed(&before, B9600);
        cfsetospeed(&before, B9600);
        ASSERT_EQ(tcsetattr(other, TCSANOW, &before), 0);
        {
            CComPort port;
            ASSERT_TRUE(port.OpenPath(pty.slave, LINE_BAUD));
            termios during{};
            tcgetattr(other, &during);
            EXPECT_EQ(during.c_lflag & ICANON, 0u);
            EXPECT_EQ(cfgetispeed(&during), static_cast<speed_t>(B230400));
            if (!byDestructor) {
                EXPECT_TRUE(port.Close());
            }
        }
        termios after{};
        ASSERT_EQ(tcgetattr(other, &after), 0);
        EXPECT_NE(after.c_lflag & ICANON, 0u) << "destructor: " << byDestructor;
        EXPECT_NE(after.c_lflag & ECHO, 0u);
        EXPECT_EQ(cfgetispeed(&after), static_cast<speed_t>(B9600));
        close(other);
    }
}

} // namespace
