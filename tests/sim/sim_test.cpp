// Runs the simulator as the user would and checks the stream it writes.
#include "link/comport.h"
#include "link/wireformat.h"
#include "sim/frames.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <netinet/in.h>
#include <numbers>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::string kSim = std::string(VANTOR_TOOLS_DIR) + "/vantor-sim";

// A running simulator with its standard output on a pipe.
class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(kSim.c_str()));
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&m_pid, kSim.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = out[0];
    }
    ~SimProcess() {
        CloseOutput();
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            Wait();
        }
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool Started() const { return m_pid > 0 && m_out >= 0; }

    // Reads up to `limit` bytes of output (all of it by default), for at
    // most kOutputLimit: a simulator that goes quiet gives a short read, which
    // fails the test, rather than hang it.
    std::vector<unsigned char> Read(size_t limit = SIZE_MAX) {
        const auto giveUp = std::chrono::steady_clock::now() + kOutputLimit;
        std::vector<unsigned char> bytes;
        unsigned char chunk[65536];
        while (bytes.size() < limit && Readable(giveUp)) {
            const ssize_t n = read(m_out, chunk, std::min(sizeof chunk, limit - bytes.size()));
            if (n <= 0) {
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        return bytes;
    }
    // The next line of output without its newline; empty when none comes
    // within kOutputLimit.
    std::string ReadLine() {
        const auto giveUp = std::chrono::steady_clock::now() + kOutputLimit;
        std::string line;
        char c = 0;
        while (Readable(giveUp) && read(m_out, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return c == '\n' ? line : std::string();
    }
    void CloseOutput() {
        if (m_out >= 0) {
            close(m_out);
            m_out = -1;
        }
    }
    void Signal(int sig) { kill(m_pid, sig); }
    // The exit status, or -1 when it did not exit normally. A simulator that
    // ignores its stop request is killed after a generous grace period, so
    // that the fault shows as a failure instead of a hung test run.
    int Wait() {
        const pid_t pid = m_pid;
        m_pid = -1;
        if (pid <= 0) {
            return -1;
        }
        int status = 0;
        pid_t done = 0;
        for (int i = 0; i < 10000 && done == 0; ++i) {
            done = waitpid(pid, &status, WNOHANG);
            if (done == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        return done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static constexpr std::chrono::seconds kOutputLimit{30};

    // Waits until the output can be read (or has ended); false once giveUp
    // has passed without that.
    bool Readable(std::chrono::steady_clock::time_point giveUp) const {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                giveUp - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd wait{m_out, POLLIN, 0};
            const int ready = poll(&wait, 1, static_cast<int>(left.count()));
            if (ready > 0) {
                return true;
            }
            if (ready < 0 && errno != EINTR) {
                return false;
            }
        }
    }
    pid_t m_pid = -1;
    int m_out = -1;
};

struct Output {
    int status;
    std::vector<unsigned char> bytes;
};

Output RunSim(const std::vector<std::string>& args) {
    SimProcess sim(args);
    EXPECT_TRUE(sim.Started());
    Output result;
    result.bytes = sim.Read();
    result.status = sim.Wait();
    return result;
}

int SyncAt(const std::vector<unsigned char>& bytes, size_t at) {
    if (at + SYNC_BYTES > bytes.size()) {
        return -1;
    }
    return (bytes[at] << 16) | (bytes[at + 1] << 8) | bytes[at + 2];
}

TEST(Simulator, WritesWholeFramesCarryingTheRequestedTones) {
    const Output out =
        RunSim({"--fast", "--frames", "3", "--tone", "5:1000", "--tone", "-100.25:300"});
    ASSERT_EQ(0, out.status);
    ASSERT_EQ(size_t(3 * FRAME_BYTES), out.bytes.size());
    // Largest sum 1300 leaves exponent 6: steps of 1/64.
    const double tolerance = 1.0 / 64;
    for (int frame = 0; frame < 3; ++frame) {
        const size_t start = size_t(frame) * FRAME_BYTES;
        ASSERT_EQ(SYNC_WIDE, SyncAt(out.bytes, start)) << "frame " << frame;
        std::vector<unsigned char> payload(out.bytes.begin() + long(start) + SYNC_BYTES,
                                           out.bytes.begin() + long(start) + FRAME_BYTES);
        SampleBlock block;
        DecodePayload(block.re, block.im, payload.data(), PAYLOAD_BYTES);
        for (int j = 0; j < SAMPLES_PER_FRAME; ++j) {
            // Sample numbers run on across frames: the fractional tone
            // keeps its phase from one frame to the next.
            const double n = frame * SAMPLES_PER_FRAME + j;
            const double a = 2 * std::numbers::pi * n / SAMPLES_PER_FRAME;
            const double re = 1000 * std::cos(5 * a) + 300 * std::cos(-100.25 * a);
            const double im = 1000 * std::sin(5 * a) + 300 * std::sin(-100.25 * a);
            ASSERT_NEAR(re, block.re[j], tolerance) << "frame " << frame << " sample " << j;
            ASSERT_NEAR(im, block.im[j], tolerance) << "frame " << frame << " sample " << j;
        }
    }
}

TEST(Simulator, NarrowSpanFramesCarryTheNarrowSyncWord) {
    const Output out = RunSim({"--fast", "--frames", "2", "--narrow"});
    ASSERT_EQ(0, out.status);
    ASSERT_EQ(size_t(2 * FRAME_BYTES), out.bytes.size());
    EXPECT_EQ(SYNC_NARROW, SyncAt(out.bytes, 0));
    EXPECT_EQ(SYNC_NARROW, SyncAt(out.bytes, FRAME_BYTES));
}

TEST(Simulator, DamageChangesTheLengthOfTheChosenFrames) {
    const struct {
        std::vector<std::string> args;
        size_t length;
        size_t secondSync; // where the second frame's sync word starts
    } cases[] = {
        {{"--drop", "5:1"}, 4 * FRAME_BYTES - 20, FRAME_BYTES - 5},
        {{"--drop", "5:2"}, 4 * FRAME_BYTES - 10, FRAME_BYTES},
        {{"--insert", "7:2"}, 4 * FRAME_BYTES + 14, FRAME_BYTES},
        {{"--insert", "7:1", "--drop", "2:4"}, 4 * FRAME_BYTES + 26, FRAME_BYTES + 7},
        {{"--drop", "0:1"}, 4 * FRAME_BYTES, FRAME_BYTES},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--fast", "--frames", "4"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Output out = RunSim(args);
        EXPECT_EQ(0, out.status) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(c.length, out.bytes.size()) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(SYNC_WIDE, SyncAt(out.bytes, c.secondSync)) << c.args[0] << " " << c.args[1];
    }
    // The inserted bytes sit in the middle of the payload.
    const Output out = RunSim({"--fast", "--frames", "1", "--insert", "3:1"});
    ASSERT_EQ(size_t(FRAME_BYTES + 3), out.bytes.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SIM_INSERTED_BYTE, out.bytes[SIM_DAMAGE_OFFSET + i]);
    }
}

TEST(Simulator, NoiseFollowsTheSeed) {
    const std::vector<std::string> base = {"--fast", "--frames", "1", "--noise", "50"};
    auto withSeed = [&](const char* seed) {
        std::vector<std::string> args = base;
        args.insert(args.end(), {"--seed", seed});
        return RunSim(args).bytes;
    };
    EXPECT_EQ(withSeed("7"), withSeed("7"));
    EXPECT_NE(withSeed("7"), withSeed("8"));
}

TEST(Simulator, ReplaysACaptureOnceOrInALoop) {
    const std::string capture = std::string(VANTOR_TEST_DATA) + "/link_capture_wide_3frames.bin";
    std::ifstream file(capture, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << capture;

    const Output once = RunSim({"--fast", "--replay", capture, "--once"});
    EXPECT_EQ(0, once.status);
    EXPECT_EQ(bytes, once.bytes);

    SimProcess looping({"--fast", "--replay", capture});
    ASSERT_TRUE(looping.Started());
    const std::vector<unsigned char> twice = looping.Read(2 * bytes.size() + 10);
    ASSERT_EQ(2 * bytes.size() + 10, twice.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), twice.begin()));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), twice.begin() + long(bytes.size())));
    EXPECT_TRUE(std::equal(twice.end() - 10, twice.end(), bytes.begin()));
}

// --out makes the file as any new file of the user's: 0666 less the umask.
TEST(Simulator, OutputFileFollowsTheUmask) {
    char folder[] = "/tmp/vantor-sim-mode-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const mode_t saved = umask(022);
    for (const mode_t mask : {mode_t{077}, mode_t{002}}) {
        const std::string path = std::string(folder) + "/out" + std::to_string(mask) + ".cap";
        umask(mask); // the simulator inherits it
        const Output out = RunSim({"--fast", "--frames", "1", "--out", path});
        umask(022);
        EXPECT_EQ(0, out.status);
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << (info.st_mode & 0777);
        EXPECT_EQ(info.st_size, FRAME_BYTES);
        unlink(path.c_str());
    }
    umask(saved);
    rmdir(folder);
}

TEST(Simulator, EndsCleanlyWhenStoppedOrWhenTheReaderLeaves) {
    {
        // Paced: it is asleep or writing when the signal comes.
        SimProcess sim({});
        ASSERT_TRUE(sim.Started());
        EXPECT_EQ(size_t(100), sim.Read(100).size());
        sim.Signal(SIGTERM);
        EXPECT_EQ(0, sim.Wait());
    }
    {
        SimProcess sim({"--fast"});
        ASSERT_TRUE(sim.Started());
        EXPECT_EQ(size_t(FRAME_BYTES), sim.Read(FRAME_BYTES).size());
        sim.Signal(SIGINT);
        EXPECT_EQ(0, sim.Wait());
    }
    {
        SimProcess sim({"--fast"});
        ASSERT_TRUE(sim.Started());
        EXPECT_EQ(size_t(FRAME_BYTES), sim.Read(FRAME_BYTES).size());
        sim.CloseOutput();
        EXPECT_EQ(0, sim.Wait());
    }
}

TEST(Simulator, PseudoTerminalCanBeOpenedAsAPort) {
    SimProcess sim({"--pty", "--fast"});
    ASSERT_TRUE(sim.Started());
    const std::string path = sim.ReadLine();
    ASSERT_EQ(0u, path.rfind("/dev/", 0)) << path;

    CComPort port;
    ASSERT_TRUE(port.OpenPath(path, LINE_BAUD));
    // Collect until two sync words have come by: the stream is framed.
    std::vector<unsigned char> got;
    std::vector<size_t> syncs;
    for (int i = 0; i < 5000 && syncs.size() < 2; ++i) {
        unsigned char chunk[4096];
        const int n = port.Read(chunk, port.BytesQueued() < 4096 ? port.BytesQueued() : 4096);
        ASSERT_GE(n, 0);
        if (n == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int k = 0; k < n; ++k) {
            got.push_back(chunk[k]);
            if (got.size() >= 3 && SyncAt(got, got.size() - 3) == SYNC_WIDE) {
                syncs.push_back(got.size() - 3);
            }
        }
    }
    ASSERT_EQ(2u, syncs.size());
    EXPECT_EQ(size_t(FRAME_BYTES), syncs[1] - syncs[0]);
    sim.Signal(SIGTERM);
    EXPECT_EQ(0, sim.Wait());
}

// The kernel throws away what a pseudo-terminal still holds when its master
// closes, so the simulator must not close it before its reader has taken the
// tail of a finite stream, even a reader that takes its time.
TEST(Simulator, PseudoTerminalDeliversTheWholeOfAFiniteStream) {
    constexpr int kFrames = 5;
    SimProcess sim({"--pty", "--fast", "--frames", std::to_string(kFrames)});
    ASSERT_TRUE(sim.Started());
    const std::string path = sim.ReadLine();
    CComPort port;
    ASSERT_TRUE(port.OpenPath(path, LINE_BAUD));
    std::vector<unsigned char> got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.size() < size_t(kFrames * FRAME_BYTES) &&
           std::chrono::steady_clock::now() < deadline) {
        // Slowly, as the window's timer does: a little every 10 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        unsigned char chunk[2048];
        const int queued = port.BytesQueued();
        const int n = port.Read(chunk, queued < 2048 ? queued : 2048);
        if (n > 0)
            got.insert(got.end(), chunk, chunk + n);
    }
    EXPECT_EQ(size_t(kFrames * FRAME_BYTES), got.size());
    EXPECT_EQ(0, sim.Wait());
}

// Everything a client is sent until the server closes the connection.
std::vector<unsigned char> ReadFromServer(int port) {
    std::vector<unsigned char> bytes;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        unsigned char chunk[65536];
        ssize_t n;
        while ((n = read(fd, chunk, sizeof chunk)) > 0) {
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
    }
    if (fd >= 0) {
        close(fd);
    }
    return bytes;
}

TEST(Simulator, ServesEachNetworkClientAStreamOfItsOwn) {
    SimProcess sim({"--listen", "0", "--fast", "--frames", "3", "--seed", "7"});
    ASSERT_TRUE(sim.Started());
    // The first line says where it listens: on the loopback address.
    const std::string where = sim.ReadLine();
    ASSERT_EQ(0u, where.rfind("127.0.0.1:", 0)) << where;
    const int port = std::stoi(where.substr(where.find(':') + 1));
    // Two clients one after the other, and each gets the whole stream from
    // its first frame: the same bytes as the same options written to a pipe.
    const std::vector<unsigned char> first = ReadFromServer(port);
    const std::vector<unsigned char> second = ReadFromServer(port);
    const Output piped = RunSim({"--fast", "--frames", "3", "--seed", "7"});
    ASSERT_EQ(size_t(3 * FRAME_BYTES), first.size());
    EXPECT_EQ(piped.bytes, first);
    EXPECT_EQ(first, second);
    sim.Signal(SIGTERM);
    EXPECT_EQ(0, sim.Wait());
}

TEST(Simulator, BadArgumentsExitWithStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--frames", "-3"},
        {"--what"},
        {"--replay", "/nonexistent/capture.bin"},
        {"--out", "/nonexistent/dir/out.bin"},
        {"--listen", "[::1]"},
        {"--listen", "70000"},
        {"--listen", "0", "--pty"},
        {"--listen", "0", "--replay", "/nonexistent/capture.bin"},
    };
    for (const auto& args : cases) {
        const Output out = RunSim(args);
        EXPECT_EQ(2, out.status) << args[0];
        EXPECT_TRUE(out.bytes.empty()) << args[0];
    }
    const Output help = RunSim({"--help"});
    EXPECT_EQ(0, help.status);
    const std::string text(help.bytes.begin(), help.bytes.end());
    for (const char* option :
         {"--tone", "--tone-khz", "--noise", "--seed", "--narrow", "--frames", "--drop", "--insert",
          "--fast", "--out", "--pty", "--listen", "--replay", "--once"}) {
        EXPECT_NE(std::string::npos, text.find(option)) << option;
    }
}

// The binary stream never lands on a terminal by accident: with standard
// output on one, the simulator refuses with status 2 and writes nothing,
// unless --to-terminal asks for it.
TEST(SimTool, RefusesToWriteBinaryToATerminalUnlessAsked) {
    for (const bool asked : {false, true}) {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        const std::string slave = ptsname(master);
        std::vector<std::string> args = {kSim, "--fast", "--frames", "1"};
        if (asked)
            args.push_back("--to-terminal");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, slave.c_str(), O_RDWR | O_NOCTTY,
                                         0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, kSim.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The terminal's buffer holds a frame: the simulator ends by itself.
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), asked ? 0 : 2) << "asked: " << asked;
        const int flags = fcntl(master, F_GETFL);
        fcntl(master, F_SETFL, flags | O_NONBLOCK);
        unsigned char bytes[256];
        const ssize_t got = read(master, bytes, sizeof bytes);
        EXPECT_EQ(got > 0, asked) << "asked: " << asked;
        close(master);
    }
}

} // namespace
