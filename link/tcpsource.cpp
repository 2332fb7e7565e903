#include "link/tcpsource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

struct CTcpSource::Lookup {
    std::mutex mutex;
    bool done = false;
    int error = 0; // getaddrinfo's result
    std::vector<CTcpSource::Endpoint> endpoints;
};

namespace {

// getaddrinfo's answer as endpoints. With AI_NUMERICHOST it answers literals
// only, and does so without any query.
template <typename Endpoint>
int Resolve(const NetAddress& address, int flags, std::vector<Endpoint>& endpoints) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const int result = getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &list);
    if (result != 0)
        return result;
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        Endpoint endpoint{};
        std::memcpy(&endpoint.address, entry->ai_addr, entry->ai_addrlen);
        endpoint.length = entry->ai_addrlen;
        endpoints.push_back(endpoint);
    }
    freeaddrinfo(list);
    return 0;
}

// The socket's pending error, or errno when even asking fails.
int SocketError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

// A limit in milliseconds as the whole seconds a message names: rounded up,
// so that a limit under a second is never told as none.
int WholeSeconds(int ms) {
    return std::max(1, (ms + 999) / 1000);
}

} // namespace

int CTcpSource::SystemResolver(const NetAddress& address, std::vector<Endpoint>& endpoints) {
    return Resolve(address, 0, endpoints);
}

CTcpSource::CTcpSource(const NetAddress& address, int timeoutMs, Resolver resolver, int silenceMs)
    : m_subject(FormatHostPort(address)),
      m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)),
      m_timeoutSeconds(WholeSeconds(timeoutMs)), m_silenceLimit(silenceMs) {
    m_attemptFailure = {LinkFailure::System, m_subject, ECONNREFUSED};
    // Literals need no resolver and no thread.
    if (Resolve(address, AI_NUMERICHOST, m_endpoints) == 0) {
        TryNextEndpoint();
        return;
    }
    m_lookup = std::make_shared<Lookup>();
    try {
        // Detached: getaddrinfo cannot be interrupted, and a source given up
        // must not wait for it. The lookup it fills is shared.
        std::thread([lookup = m_lookup, address, resolver = std::move(resolver)] {
            std::vector<Endpoint> endpoints;
            const int error = resolver(address, endpoints);
            const std::lock_guard<std::mutex> hold(lookup->mutex);
            lookup->error = error;
            lookup->endpoints = std::move(endpoints);
            lookup->done = true;
        }).detach();
    } catch (const std::system_error& error) {
        m_lookup.reset();
        Fail({LinkFailure::System, m_subject, error.code().value()});
    }
}

CTcpSource::~CTcpSource() {
    CloseSocket();
}

CTcpSource::State CTcpSource::Poll() {
    if (m_state != State::Connecting)
        return m_state;
    if (m_lookup) {
        // Kept alive past the lock: ours may be the last reference.
        const std::shared_ptr<Lookup> lookup = m_lookup;
        const std::lock_guard<std::mutex> hold(lookup->mutex);
        if (lookup->done) {
            m_lookup.reset();
            if (lookup->error != 0) {
                Fail({LinkFailure::Unresolved, m_subject, lookup->error});
                return m_state;
            }
            m_endpoints = std::move(lookup->endpoints);
        }
    }
    if (m_lookup == nullptr && m_fd < 0 && m_state == State::Connecting)
        TryNextEndpoint();
    while (m_fd >= 0 && m_state == State::Connecting) {
        pollfd entry{m_fd, POLLOUT, 0};
        if (poll(&entry, 1, 0) <= 0)
            break;
        const int error = SocketError(m_fd);
        if (error == 0) {
            BecomeConnected();
            return m_state;
        }
        m_attemptFailure = {LinkFailure::System, m_subject, error};
        CloseSocket();
        TryNextEndpoint();
    }
    if (m_state == State::Connecting && std::chrono::steady_clock::now() >= m_deadline) {
        CloseSocket();
        m_lookup.reset();
        LinkFailure failure{LinkFailure::System, m_subject, ETIMEDOUT};
        failure.seconds = m_timeoutSeconds;
        Fail(failure);
    }
    return m_state;
}

void CTcpSource::BecomeConnected() {
    m_state = State::Connected;
    m_lastByte = std::chrono::steady_clock::now();
    // Best effort: without keepalive the silence limit still ends a dead
    // connection.
    const int on = 1;
    const int idle = KEEPALIVE_IDLE_S;
    const int interval = KEEPALIVE_INTERVAL_S;
    const int probes = KEEPALIVE_PROBES;
    setsockopt(m_fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}

void CTcpSource::TryNextEndpoint() {
    while (m_nextEndpoint < m_endpoints.size()) {
        const Endpoint& endpoint = m_endpoints[m_nextEndpoint++];
        const int fd = socket(endpoint.address.ss_family,
                              SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0) {
            m_attemptFailure = {LinkFailure::System, m_subject, errno};
            continue;
        }
        if (connect(fd, reinterpret_cast<const sockaddr*>(&endpoint.address), endpoint.length) ==
            0) {
            m_fd = fd;
            BecomeConnected();
            return;
        }
        if (errno == EINPROGRESS) {
            m_fd = fd;
            return;
        }
        m_attemptFailure = {LinkFailure::System, m_subject, errno};
        close(fd);
    }
    Fail(m_attemptFailure);
}

int CTcpSource::BytesQueued() {
    if (m_state == State::Connecting)
        Poll();
    if (m_state != State::Connected)
        return 0;
    int queued = 0;
    if (ioctl(m_fd, FIONREAD, &queued) != 0) {
        Lost(FailureFromErrno(errno, m_subject));
        return 0;
    }
    const auto now = std::chrono::steady_clock::now();
    if (queued > 0) {
        m_lastByte = now;
        return queued;
    }
    // Nothing waiting, yet readable: the peer has closed or reset the
    // connection. Everything it sent before has been read by now.
    pollfd entry{m_fd, POLLIN, 0};
    if (poll(&entry, 1, 0) <= 0) {
        if (now - m_lastByte >= m_silenceLimit) {
            LinkFailure failure{LinkFailure::System, m_subject, ENODATA};
            failure.seconds = WholeSeconds(static_cast<int>(m_silenceLimit.count()));
            Lost(failure);
        }
        return 0;
    }
    unsigned char probe;
    const ssize_t n = recv(m_fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0)
        Lost({LinkFailure::ClosedByPeer, m_subject});
    else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        Lost({LinkFailure::System, m_subject, errno});
    else if (n > 0)
        return 1;
    return 0;
}

int CTcpSource::Read(unsigned char* buffer, int count) {
    if (m_state != State::Connected || count <= 0)
        return 0;
    if (buffer == nullptr)
        return -1;
    for (;;) {
        const ssize_t n = recv(m_fd, buffer, static_cast<size_t>(count), MSG_DONTWAIT);
        if (n > 0)
            return static_cast<int>(n);
        if (n == 0) {
            Lost({LinkFailure::ClosedByPeer, m_subject});
            return 0;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        Lost({LinkFailure::System, m_subject, errno});
        return -1;
    }
}

bool CTcpSource::Close() {
    const bool wasOpen = m_fd >= 0;
    const bool closed = wasOpen && close(m_fd) == 0;
    m_fd = -1;
    m_lookup.reset();
    if (m_state != State::Failed)
        m_state = State::Closed;
    return closed;
}

void CTcpSource::Fail(LinkFailure failure) {
    m_failure = std::move(failure);
    m_state = State::Failed;
}

void CTcpSource::Lost(LinkFailure failure) {
    CloseSocket();
    Fail(std::move(failure));
}

void CTcpSource::CloseSocket() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}
