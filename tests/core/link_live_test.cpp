// The live link end to end, on the real clock: a pseudo-terminal read as a
// serial port, and the simulator served over TCP and then stopped, through
// the source, the receiver and the health model as a window's tick drives
// them.
#include "link/connection.h"
#include "link/linkhealth.h"
#include "link/serialsource.h"
#include "link/tick.h"
#include "tests/receiver_model.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<unsigned char>;

// What a window's tick does with a source, with the health model watching.
struct Tick {
    CFrameReceiver receiver;
    CLinkHealth health;
    Bytes read;

    void Run(CByteSource& source) {
        unsigned char buffer[MAX_BYTES_PER_TICK];
        const int n = ReadTick(source, buffer);
        receiver.Feed(buffer, n);
        read.insert(read.end(), buffer, buffer + n);
        health.Observe(CountsOf(receiver));
    }
};

// The master side of a pseudo-terminal, writing bytes at about the line
// rate from a thread of its own until they run out or it is stopped.
class PtyWriter {
public:
    PtyWriter() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master >= 0 && (grantpt(m_master) != 0 || unlockpt(m_master) != 0)) {
            close(m_master);
            m_master = -1;
        }
    }
    ~PtyWriter() {
        Stop();
        if (m_master >= 0)
            close(m_master);
    }
    bool Ok() const { return m_master >= 0; }
    std::string SlavePath() const { return ptsname(m_master); }

    void Start(const Bytes& bytes) {
        m_thread = std::thread([this, bytes] {
            constexpr std::size_t kPiece = LINE_BYTES_PER_SECOND / 100;
            auto next = Clock::now();
            for (std::size_t at = 0; at < bytes.size() && !m_stop; at += kPiece) {
                const std::size_t n = std::min(kPiece, bytes.size() - at);
                if (write(m_master, bytes.data() + at, n) != static_cast<ssize_t>(n))
                    break;
                m_written += n;
                next += 10ms;
                std::this_thread::sleep_until(next);
            }
        });
    }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    std::size_t Written() const { return m_written; }

private:
    int m_master = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<std::size_t> m_written{0};
};

Bytes RandomBytes(std::size_t size) {
    std::mt19937 generator(7);
    Bytes bytes(size);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(generator());
    return bytes;
}

// The device's stream with every other byte lost, as a line at twice the
// device's rate might read it.
Bytes EveryOtherByteOfFrames(int frames) {
    Bytes stream;
    Bytes frame(FRAME_BYTES);
    SampleBlock block{};
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < SAMPLES_PER_FRAME; ++i) {
            block.re[i] = 1000.0 * ((i * 64 + f) % 1024) / 1024.0;
            block.im[i] = -block.re[i];
        }
        EncodeFrame(block, false, frame.data());
        for (int i = 0; i < FRAME_BYTES; i += 2)
            stream.push_back(frame[static_cast<std::size_t>(i)]);
    }
    return stream;
}

// Bytes that make no frames are named for what they are within five
// seconds, and the bytes skipped are those the receiving rules skip.
TEST(LinkLive, UnframedBytesOnAPseudoTerminalAreNoticed) {
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"random bytes", RandomBytes(8 * LINE_BYTES_PER_SECOND)},
        {"every other byte of the stream", EveryOtherByteOfFrames(60)},
    };
    for (const auto& c : cases) {
        PtyWriter writer;
        ASSERT_TRUE(writer.Ok());
        CSerialSource source;
        ASSERT_TRUE(source.Open(writer.SlavePath())) << source.Failure();
        Tick tick;
        tick.health.Start(CountsOf(tick.receiver));
        const auto start = Clock::now();
        writer.Start(c.bytes);
        auto noticed = Clock::time_point::max();
        while (Clock::now() - start < 7s && noticed == Clock::time_point::max()) {
            tick.Run(source);
            if (tick.health.Status().state == LinkHealthStatus::NoFrames)
                noticed = Clock::now();
            std::this_thread::sleep_for(10ms);
        }
        writer.Stop();
        EXPECT_LE(noticed - start, 5s) << c.name;
        // Everything written arrives, unchanged.
        const auto giveUp = Clock::now() + 5s;
        while (tick.read.size() < writer.Written() && Clock::now() < giveUp) {
            tick.Run(source);
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_EQ(tick.read.size(), writer.Written()) << c.name;
        ASSERT_TRUE(std::equal(tick.read.begin(), tick.read.end(), c.bytes.begin())) << c.name;
        ReceiverModel model;
        for (unsigned char b : tick.read)
            model.Feed(b);
        EXPECT_GT(model.Skipped(), 3 * LINE_BYTES_PER_SECOND / 2) << c.name;
        EXPECT_EQ(tick.receiver.BytesSkipped(), model.Skipped()) << c.name;
        // The count the title shows: the same, as watching began with them.
        EXPECT_EQ(tick.health.Status().bytesSkipped, model.Skipped()) << c.name;
    }
}

// The simulator serving its stream, as a process that can be stopped.
class SimServer {
public:
    SimServer() {
        const std::string sim = std::string(VANTOR_TOOLS_DIR) + "/vantor-sim";
        int out[2];
        if (pipe(out) != 0)
            return;
        std::vector<std::string> args = {sim, "--listen", "0"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&m_pid, sim.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The first line says where it listens; a simulator that never says
        // leaves the address empty, and the test fails on Ok().
        const auto giveUp = Clock::now() + 10s;
        pollfd wait{out[0], POLLIN, 0};
        char c = 0;
        while (m_pid > 0 && Clock::now() < giveUp && poll(&wait, 1, 100) >= 0) {
            if (!(wait.revents & (POLLIN | POLLHUP)))
                continue;
            if (read(out[0], &c, 1) != 1 || c == '\n')
                break;
            m_address += c;
        }
        if (c != '\n')
            m_address.clear();
        close(out[0]);
    }
    ~SimServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGCONT);
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Ok() const { return m_pid > 0 && !m_address.empty(); }
    const std::string& Address() const { return m_address; }
    void Signal(int signal) const { kill(m_pid, signal); }

private:
    pid_t m_pid = -1;
    std::string m_address;
};

// The simulator stopped (not killed) keeps the connection open and sends
// nothing: a stall is reported within three seconds, goes with the next
// frame, and a stop longer than the silence limit ends the connection,
// which is made again once the simulator goes on.
TEST(LinkLive, AStoppedServerIsAStallThenALossThenReconnected) {
    SimServer sim;
    ASSERT_TRUE(sim.Ok());
    // A shorter silence limit than the program's keeps the test short.
    constexpr int kSilenceMs = 3000;
    CConnection connection("/", std::chrono::steady_clock::now, kSilenceMs);
    ASSERT_EQ(connection.Request("tcp:" + sim.Address(), PortMap()), CConnection::Result::Pending);
    Tick tick;
    bool lost = false;
    bool reconnected = false;
    // Ticks until `done` or the time is up; says whether it was done.
    const auto runUntil = [&](auto done, std::chrono::milliseconds limit) {
        const auto giveUp = Clock::now() + limit;
        while (Clock::now() < giveUp) {
            switch (connection.Poll()) {
            case CConnection::Event::Connected:
                tick.health.Start(CountsOf(tick.receiver));
                break;
            case CConnection::Event::Reconnected:
                reconnected = true;
                tick.receiver.Reset();
                tick.health.Start(CountsOf(tick.receiver));
                break;
            default:
                break;
            }
            if (connection.IsOpen()) {
                tick.Run(*connection.Source());
                if (connection.CheckLost()) {
                    lost = true;
                    tick.health.Stop();
                }
            }
            if (done())
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };
    const auto state = [&tick] { return tick.health.Status().state; };
    const auto framesAfter = [&tick](long frames) {
        return [&tick, frames] { return tick.receiver.FramesCompleted() >= frames; };
    };

    ASSERT_TRUE(runUntil(framesAfter(3), 5s)) << "frames from the simulator";
    EXPECT_EQ(state(), LinkHealthStatus::Receiving);

    sim.Signal(SIGSTOP);
    const auto stopped = Clock::now();
    ASSERT_TRUE(runUntil([&] { return state() == LinkHealthStatus::Stalled; }, 5s));
    EXPECT_LE(Clock::now() - stopped, 3s);
    sim.Signal(SIGCONT);
    const long frames = tick.receiver.FramesCompleted();
    ASSERT_TRUE(runUntil(framesAfter(frames + 1), 3s)) << "frames resume";
    EXPECT_EQ(state(), LinkHealthStatus::Receiving);
    EXPECT_FALSE(lost);

    sim.Signal(SIGSTOP);
    ASSERT_TRUE(runUntil([&] { return lost; }, std::chrono::milliseconds(kSilenceMs) + 3s));
    EXPECT_EQ(CauseOf(connection.Failure()), FailureCause::Silent);
    EXPECT_TRUE(connection.IsWatching());
    // The watch dials again while the simulator is stopped; the kernel may
    // take the call into the listening socket's queue, so it may already
    // count as reconnected.
    ASSERT_TRUE(runUntil([&] { return reconnected || connection.IsPending(); },
                         std::chrono::milliseconds(CConnection::NETWORK_RETRY_MS) + 3s))
        << "the watch dials again";
    sim.Signal(SIGCONT);
    ASSERT_TRUE(
        runUntil([&] { return reconnected && tick.receiver.FramesCompleted() > frames + 2; },
                 std::chrono::milliseconds(2 * kSilenceMs) + 5s))
        << "the source reconnects by itself once the simulator goes on";
    EXPECT_EQ(state(), LinkHealthStatus::Receiving);
}

} // namespace
