#pragma once
// Clients of the tests' own, with plain blocking sockets on a thread of
// their own while the test's event loop serves; every wait is bounded.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// The longest any wait of a test lasts before it counts as failed.
inline constexpr int TEST_WAIT_MS = 10000;

// Runs `work` on a thread while the event loop turns, until it returns.
inline void WhileServing(const std::function<void()>& work) {
    std::atomic<bool> done = false;
    std::thread thread([&] {
        work();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    thread.join();
}

// Turns the event loop until `condition` holds or TEST_WAIT_MS pass;
// returns whether it holds.
inline bool ServeUntil(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > TEST_WAIT_MS)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class CTestClient {
public:
    ~CTestClient() { Close(); }

    bool Connect(quint16 port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return m_fd >= 0 &&
               ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }

    bool Send(const std::string& bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            if (!Wait(POLLOUT))
                return false;
            const ssize_t n = ::send(m_fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Reads until `lines` line ends have come (or the end, or the wait runs
    // out) and returns what came.
    std::string ReadLines(int lines) {
        std::string text;
        int seen = 0;
        char buffer[4096];
        while (seen < lines && Wait(POLLIN)) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n; ++i)
                seen += buffer[i] == '\n';
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    // True when the server closed the connection (after any bytes still
    // coming, which are dropped).
    bool ReadsEnd() {
        char buffer[4096];
        while (Wait(POLLIN)) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return true;
        }
        return false;
    }

    void Close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    bool Wait(short events) {
        pollfd p{m_fd, events, 0};
        return ::poll(&p, 1, TEST_WAIT_MS) == 1;
    }

    int m_fd = -1;
};
