// The simulator's TCP server, with clients on the loopback interface.
#include "sim/frames.h"
#include "sim/tcp_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kFrames = 3;

// Each client's stream: the first frames of the default signal.
std::vector<unsigned char> ExpectedStream() {
    SimOptions options;
    CSimFrames frames(options);
    std::vector<unsigned char> bytes;
    for (int i = 0; i < kFrames; ++i) {
        const std::vector<unsigned char>& frame = frames.Next();
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

void SendFrames(int fd, const std::atomic<bool>& stop) {
    const std::vector<unsigned char> bytes = ExpectedStream();
    std::size_t sent = 0;
    while (sent < bytes.size() && !stop) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

int ConnectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Everything the server sends until it closes, bounded in time.
std::vector<unsigned char> ReadToEnd(int fd) {
    std::vector<unsigned char> got;
    unsigned char buffer[8192];
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < giveUp) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 100) <= 0)
            continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

TEST(SimTcpServer, EveryClientGetsAStreamOfItsOwnFromTheStart) {
    CSimTcpServer server;
    std::string error;
    ASSERT_TRUE(server.Listen({SIM_LISTEN_DEFAULT_HOST, "0"}, error)) << error;
    EXPECT_EQ(server.Bound(), "127.0.0.1:" + std::to_string(server.Port()));
    std::thread serving([&] { server.Serve(SendFrames); });
    const int first = ConnectTo(server.Port());
    const int second = ConnectTo(server.Port());
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    const std::vector<unsigned char> expected = ExpectedStream();
    EXPECT_EQ(ReadToEnd(second), expected);
    EXPECT_EQ(ReadToEnd(first), expected);
    close(first);
    close(second);
    // A client after others have come and gone is served as well.
    const int third = ConnectTo(server.Port());
    EXPECT_EQ(ReadToEnd(third), expected);
    close(third);
    server.Stop();
    serving.join();
}

TEST(SimTcpServer, StopsWhileAHandlerIsBlockedSendingToAClientThatReadsNothing) {
    CSimTcpServer server;
    std::string error;
    ASSERT_TRUE(server.Listen({"127.0.0.1", "0"}, error)) << error;
    // The handler fills the connection until the kernel takes no more, says
    // so, and then blocks in a send that only the server's stop can end.
    std::promise<void> full;
    std::promise<void> handlerReturned;
    const auto blockingSender = [&](int fd, const std::atomic<bool>& stop) {
        const std::vector<unsigned char> bytes(4096, 0x55);
        while (send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) > 0) {
        }
        const bool queueFull = errno == EAGAIN || errno == EWOULDBLOCK;
        if (queueFull)
            full.set_value();
        while (queueFull && !stop && send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0) {
        }
        handlerReturned.set_value();
    };
    std::promise<void> served;
    std::thread serving([&] {
        server.Serve(blockingSender);
        served.set_value();
    });
    const int idle = ConnectTo(server.Port());
    ASSERT_GE(idle, 0);
    const bool filled = full.get_future().wait_for(10s) == std::future_status::ready;
    EXPECT_TRUE(filled) << "the client's connection never filled";

    server.Stop();
    const bool stopped = served.get_future().wait_for(10s) == std::future_status::ready;
    EXPECT_TRUE(stopped) << "Serve did not return: the blocked handler was never woken";
    if (!stopped)
        close(idle); // frees the handler, so that the test ends instead of hanging
    serving.join();
    EXPECT_EQ(handlerReturned.get_future().wait_for(0s), std::future_status::ready);
    // The server closed its side: once the queued bytes are read, the
    // connection ends.
    if (stopped) {
        const std::vector<unsigned char> rest = ReadToEnd(idle);
        EXPECT_FALSE(rest.empty());
        pollfd entry{idle, POLLIN, 0};
        ASSERT_EQ(poll(&entry, 1, 0), 1);
        unsigned char byte = 0;
        EXPECT_LE(read(idle, &byte, 1), 0);
        close(idle);
    }
}

TEST(SimTcpServer, APortInUseIsRefusedWithTheReason) {
    CSimTcpServer first;
    std::string error;
    ASSERT_TRUE(first.Listen({"127.0.0.1", "0"}, error)) << error;
    CSimTcpServer second;
    const std::string taken = std::to_string(first.Port());
    EXPECT_FALSE(second.Listen({"127.0.0.1", taken}, error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + taken + ": Address already in use");
}

} // namespace
