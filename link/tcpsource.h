#pragma once
// The device's byte stream read from a TCP server: ser2net in raw mode, socat
// serving the serial port of another machine, or the simulator's --listen.
// Nothing here waits: the host name is resolved on a thread of its own, the
// connect is non-blocking and Poll advances it from the window's timer.
#include "link/bytesource.h"
#include "link/linkfailure.h"
#include "link/netaddress.h"

#include <chrono>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <vector>

class CTcpSource : public CByteSource {
public:
    // How long resolving and connecting may take before the attempt is given up.
    static constexpr int CONNECT_TIMEOUT_MS = 5000;
    // A device streams without pause, so a connection that brings nothing
    // for this long has stopped: the server or the path to it died without
    // a word (a half-open connection never ends by itself, since nothing is
    // sent), or the device behind it went quiet. Ending it lets the owner
    // reconnect as after any loss. Stalls shorter than this are only
    // reported (see CLinkHealth).
    static constexpr int SILENCE_LIMIT_MS = 10000;
    // Keepalive probes after this many seconds without traffic, then at
    // this interval, and the peer counted dead after this many unanswered:
    // a dead peer is noticed within 25 s even by a source that waits longer
    // than SILENCE_LIMIT_MS.
    static constexpr int KEEPALIVE_IDLE_S = 10;
    static constexpr int KEEPALIVE_INTERVAL_S = 5;
    static constexpr int KEEPALIVE_PROBES = 3;

    enum class State { Connecting, Connected, Failed, Closed };

    struct Endpoint {
        sockaddr_storage address;
        socklen_t length;
    };
    // Looks a host name up, on a thread of its own: 0 with the endpoints in
    // the order to try them, or getaddrinfo's error code.
    using Resolver =
        std::function<int(const NetAddress& address, std::vector<Endpoint>& endpoints)>;
    // getaddrinfo.
    static int SystemResolver(const NetAddress& address, std::vector<Endpoint>& endpoints);

    // Starts resolving and connecting; see Poll. Address literals are read
    // without the resolver. A connection that delivers no byte for silenceMs
    // fails as lost.
    explicit CTcpSource(const NetAddress& address, int timeoutMs = CONNECT_TIMEOUT_MS,
                        Resolver resolver = SystemResolver, int silenceMs = SILENCE_LIMIT_MS);
    ~CTcpSource() override;
    CTcpSource(const CTcpSource&) = delete;
    CTcpSource& operator=(const CTcpSource&) = delete;

    // Moves a connect in progress on as far as it can go without waiting and
    // returns the state then. Addresses are tried in the resolver's order.
    State Poll();
    State GetState() const { return m_state; }

    // Connected: bytes waiting; 0 otherwise (a connect in progress is moved
    // on). Notices a closed or reset connection once nothing is left to
    // read, or one silent for too long, and records it as the failure.
    int BytesQueued() override;
    int Read(unsigned char* buffer, int count) override;
    bool Close() override;
    std::string Failure() const override { return DescribeFailure(m_failure); }
    int Descriptor() const override { return m_state == State::Connected ? m_fd : -1; }

    // Why the connect failed or the connection ended; None while all is well.
    const LinkFailure& LastFailure() const { return m_failure; }
    // "host:port" as the user gave it.
    const std::string& Subject() const { return m_subject; }

    struct Lookup; // shared with the resolver thread, which may outlive us

private:
    void TryNextEndpoint();
    void BecomeConnected();
    void Fail(LinkFailure failure);
    void Lost(LinkFailure failure);
    void CloseSocket();

    std::string m_subject;
    State m_state = State::Connecting;
    std::shared_ptr<Lookup> m_lookup;
    std::vector<Endpoint> m_endpoints;
    std::size_t m_nextEndpoint = 0;
    int m_fd = -1;
    // The last endpoint's error, reported when none answers.
    LinkFailure m_attemptFailure;
    LinkFailure m_failure;
    std::chrono::steady_clock::time_point m_deadline;
    // The connect's time limit in whole seconds, rounded up, for its failure.
    int m_timeoutSeconds;
    std::chrono::milliseconds m_silenceLimit;
    // The last byte's arrival, or the connect's.
    std::chrono::steady_clock::time_point m_lastByte;
};
