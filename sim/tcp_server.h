#pragma once
// Serves the simulated device's byte stream over TCP, as ser2net or socat
// serve a real receiver's serial port: every client that connects gets a
// stream of its own, written by a handler on a thread of its own, until it
// disconnects or the server stops.
#include "link/netaddress.h"

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

// The address the server binds to when none is given: the stream is for this
// machine unless the user asks otherwise.
inline constexpr char SIM_LISTEN_DEFAULT_HOST[] = "127.0.0.1";

class CSimTcpServer {
public:
    // Writes the stream to the connected socket `fd` until the client goes
    // away or `stop` becomes true; the server closes `fd` afterwards.
    using ClientHandler = std::function<void(int fd, const std::atomic<bool>& stop)>;

    CSimTcpServer() = default;
    ~CSimTcpServer();
    CSimTcpServer(const CSimTcpServer&) = delete;
    CSimTcpServer& operator=(const CSimTcpServer&) = delete;

    // Binds and listens; false with a one-line reason in `error`. Port 0 asks
    // for any free port, which Port then tells.
    bool Listen(const NetAddress& address, std::string& error);
    int Port() const { return m_port; }
    // "host:port" as bound, for the user.
    std::string Bound() const;

    // Accepts clients and runs `handler` for each until Stop is called;
    // returns once every client's handler has finished.
    void Serve(const ClientHandler& handler);
    // Makes Serve return; safe from any thread and from a signal handler.
    void Stop();

private:
    struct Client {
        int fd;
        std::thread thread;
        bool finished = false;
    };

    void Accept(const ClientHandler& handler);
    void ReapFinished();
    void StopClients();

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::string m_host;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex; // guards m_clients and each client's fd
    std::list<Client> m_clients;
};
