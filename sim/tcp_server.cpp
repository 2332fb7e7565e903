#include "sim/tcp_server.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kBacklog = 8;

std::string Reason(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

} // namespace

CSimTcpServer::~CSimTcpServer() {
    StopClients();
    for (int fd : {m_listen, m_wake[0], m_wake[1]}) {
        if (fd >= 0)
            close(fd);
    }
}

bool CSimTcpServer::Listen(const NetAddress& address, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const int resolved = getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &list);
    if (resolved != 0) {
        error = "cannot listen on " + FormatHostPort(address) + ": " + gai_strerror(resolved);
        return false;
    }
    error = "cannot listen on " + FormatHostPort(address) + ": no address";
    for (const addrinfo* entry = list; entry != nullptr && m_listen < 0; entry = entry->ai_next) {
        const int fd =
            socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC, entry->ai_protocol);
        if (fd < 0) {
            error = Reason("cannot listen on " + FormatHostPort(address));
            continue;
        }
        // A restarted simulator takes its port back at once, although
        // connections of the last run may linger in TIME_WAIT.
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (bind(fd, entry->ai_addr, entry->ai_addrlen) != 0 || listen(fd, kBacklog) != 0) {
            error = Reason("cannot listen on " + FormatHostPort(address));
            close(fd);
            continue;
        }
        m_listen = fd;
    }
    freeaddrinfo(list);
    if (m_listen < 0)
        return false;
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = Reason("cannot listen");
        return false;
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&bound), &length);
    char host[NI_MAXHOST] = "";
    char port[NI_MAXSERV] = "";
    getnameinfo(reinterpret_cast<sockaddr*>(&bound), length, host, sizeof host, port, sizeof port,
                NI_NUMERICHOST | NI_NUMERICSERV);
    m_host = host;
    m_port = std::atoi(port);
    return true;
}

std::string CSimTcpServer::Bound() const {
    return FormatHostPort({m_host, std::to_string(m_port)});
}

void CSimTcpServer::Serve(const ClientHandler& handler) {
    while (!m_stop && m_listen >= 0) {
        pollfd entries[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // Finished clients are joined at least this often.
        constexpr int kReapMilliseconds = 500;
        const int ready = poll(entries, 2, kReapMilliseconds);
        ReapFinished();
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0 && (entries[0].revents & POLLIN))
            Accept(handler);
    }
    StopClients();
}

void CSimTcpServer::Accept(const ClientHandler& handler) {
    const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return; // the client gave up before we took it, or we ran out of descriptors
    const std::lock_guard<std::mutex> hold(m_mutex);
    Client& client = m_clients.emplace_back();
    client.fd = fd;
    client.thread = std::thread([this, &client, &handler, fd] {
        handler(fd, m_stop);
        const std::lock_guard<std::mutex> done(m_mutex);
        close(client.fd);
        client.fd = -1;
        client.finished = true;
    });
}

void CSimTcpServer::ReapFinished() {
    std::list<Client> finished;
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            auto next = std::next(it);
            if (it->finished)
                finished.splice(finished.end(), m_clients, it);
            it = next;
        }
    }
    for (Client& client : finished)
        client.thread.join();
}

void CSimTcpServer::StopClients() {
    m_stop = true;
    {
        // A handler blocked in a write to a client that reads nothing wakes
        // with an error.
        const std::lock_guard<std::mutex> hold(m_mutex);
        for (Client& client : m_clients) {
            if (client.fd >= 0)
                shutdown(client.fd, SHUT_RDWR);
        }
    }
    std::list<Client> all;
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        all.swap(m_clients);
    }
    for (Client& client : all)
        client.thread.join();
}

void CSimTcpServer::Stop() {
    m_stop = true;
    if (m_wake[1] >= 0) {
        const char byte = 0;
        // Only the wake-up matters; a full pipe has already woken Serve.
        [[maybe_unused]] const ssize_t n = write(m_wake[1], &byte, 1);
    }
}
