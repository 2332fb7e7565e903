// The log of a live source: a server on the loopback address that stalls,
// drops the connection and takes it again, as the window would see it.
#include "link/wireformat.h"
#include "sim/frames.h"
#include "watch/log_job.h"
#include "watch_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A listening socket on 127.0.0.1 at a port the system picks.
class Server {
public:
    Server() {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listen, 4);
        socklen_t size = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~Server() {
        Drop();
        close(m_listen);
    }
    int Port() const { return m_port; }
    // Waits up to 20 s for the job to connect.
    bool Accept() {
        pollfd ready{m_listen, POLLIN, 0};
        if (poll(&ready, 1, 20000) != 1)
            return false;
        m_client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        return m_client >= 0;
    }
    void Send(const std::vector<unsigned char>& bytes) {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t sent =
                send(m_client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            done += static_cast<std::size_t>(sent);
        }
    }
    void Drop() {
        if (m_client >= 0)
            close(m_client);
        m_client = -1;
    }

private:
    int m_listen = -1;
    int m_client = -1;
    int m_port = 0;
};

std::vector<unsigned char> Frames(int count, std::uint64_t seed) {
    SimOptions options;
    options.tones.push_back({64, 30.0});
    options.noise = 1.0;
    options.seed = seed;
    CSimFrames frames(options);
    std::vector<unsigned char> bytes;
    for (int i = 0; i < count; ++i) {
        const auto& frame = frames.Next();
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

// Waits up to 20 s for the file to hold the text `times` times.
bool WaitFor(const std::string& path, const std::string& text, int times = 1) {
    for (int i = 0; i < 2000; ++i) {
        const std::string content = ReadText(path);
        int found = 0;
        for (std::size_t at = content.find(text); at != std::string::npos;
             at = content.find(text, at + 1))
            ++found;
        if (found >= times)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// The rows of events.csv after its header, as kind and detail.
std::vector<std::pair<std::string, std::string>> Notes(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> notes;
    const std::vector<std::string> rows = Lines(ReadText(path));
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string& row = rows[i];
        notes.emplace_back(row.substr(0, row.find(',')), row.substr(row.rfind(',') + 1));
    }
    return notes;
}

// The N of "no frames for N s".
int SilentSeconds(const std::string& detail) {
    const std::string before = "no frames for ";
    return detail.rfind(before, 0) == 0 ? std::stoi(detail.substr(before.size())) : -1;
}

} // namespace

TEST(LiveLog, AStallALossAndTheReturnAreEventsAndTheRowsGoOn) {
    TempDir dir;
    Server server;
    LogJobOptions options;
    options.dir = dir / "log";
    options.source = "tcp:127.0.0.1:" + std::to_string(server.Port());
    options.intervalSeconds = 1.0;
    options.compress = false;
    const std::string events = options.dir + "/events.csv";

    int status = -1;
    std::FILE* err = std::tmpfile();
    std::thread job([&] { status = RunLog(options, stdout, err); });
    ASSERT_TRUE(server.Accept());
    server.Send(Frames(8, 1));
    // Quiet for longer than seven frame times: a stall, then frames again.
    ASSERT_TRUE(WaitFor(events, "\nstall,"));
    server.Send(Frames(4, 2));
    const auto lastFrame = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor(events, "\nback,"));
    // Silent again, then the server goes away and takes the connection
    // again (the kernel completes it at once) with nothing to send.
    ASSERT_TRUE(WaitFor(events, "\nstall,", 2));
    constexpr int kSilentSeconds = 4;
    std::this_thread::sleep_until(lastFrame + std::chrono::seconds(kSilentSeconds) + 500ms);
    server.Drop();
    ASSERT_TRUE(WaitFor(events, "\nlost,"));
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(WaitFor(events, "\nback,", 2));
    ASSERT_TRUE(WaitFor(events, "\nstall,", 3));
    server.Send(Frames(4, 3));
    ASSERT_TRUE(WaitFor(events, "\nback,", 3));
    ASSERT_TRUE(WaitFor(options.dir + "/log.json", "\"frame_times\": \"received\""));
    kill(getpid(), SIGTERM);
    job.join();
    std::rewind(err);
    char line[4096];
    std::string said;
    while (std::fgets(line, sizeof line, err))
        said += line;
    std::fclose(err);

    EXPECT_EQ(status, 0) << said;
    const auto notes = Notes(events);
    std::vector<std::string> kinds;
    for (const auto& note : notes)
        kinds.push_back(note.first);
    EXPECT_EQ(kinds, (std::vector<std::string>{"stall", "back", "stall", "lost", "back", "stall",
                                               "back"}));
    ASSERT_EQ(notes.size(), 7u);
    EXPECT_EQ(notes[0].second.find("(reconnected)"), std::string::npos) << notes[0].second;
    // After the reconnect the silence is counted from the last frame before
    // the loss, not from the reconnect.
    EXPECT_NE(notes[5].second.find("(reconnected)"), std::string::npos) << notes[5].second;
    EXPECT_GE(SilentSeconds(notes[5].second), kSilentSeconds) << notes[5].second;
    EXPECT_EQ(notes[6].second, "frames again");
    EXPECT_NE(said.find("vantor: " + options.source + ": no frames for"), std::string::npos)
        << said;
    EXPECT_NE(said.find("waiting to reconnect"), std::string::npos) << said;
    // Every frame before the loss is in a row; those after it may be.
    long frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator(options.dir)) {
        if (entry.path().filename().string().rfind("vantor-", 0) != 0)
            continue;
        for (std::string row : Lines(ReadText(entry.path()))) {
            // The sixth field: the frames in the row.
            for (int field = 0; field < 5; ++field)
                row.erase(0, row.find(", ") + 2);
            frames += std::stol(row.substr(0, row.find(',')));
        }
    }
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 16);
}

TEST(LiveLog, AConnectionRefusedAtTheStartIsOneLineAndStatusTwo) {
    TempDir dir;
    // A port bound but not listening refuses connections.
    const int bound = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    getsockname(bound, reinterpret_cast<sockaddr*>(&address), &size);
    LogJobOptions options;
    options.dir = dir / "log";
    options.source = "tcp:127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunLog(options, stdout, err), kLogExitUnusable);
    close(bound);
    std::rewind(err);
    char line[1024] = {};
    (void)!std::fgets(line, sizeof line, err);
    std::fclose(err);
    EXPECT_EQ(std::string(line).rfind("vantor: 127.0.0.1:", 0), 0u) << line;
    EXPECT_FALSE(std::filesystem::exists(options.dir)) << "nothing is written";
}
