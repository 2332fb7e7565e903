// The network source against servers on the loopback interface.
#include "link/connection.h"
#include "link/tcpsource.h"
#include "link/tick.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A listening socket on a free loopback port.
class LoopbackServer {
public:
    explicit LoopbackServer(bool v6 = false) {
        m_listen = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_storage address{};
        socklen_t length = 0;
        if (v6) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
            in6->sin6_family = AF_INET6;
            in6->sin6_addr = in6addr_loopback;
            length = sizeof *in6;
        } else {
            auto* in4 = reinterpret_cast<sockaddr_in*>(&address);
            in4->sin_family = AF_INET;
            in4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof *in4;
        }
        if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_listen, 4) != 0) {
            Close();
            return;
        }
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                          : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    }
    ~LoopbackServer() {
        if (m_client >= 0)
            close(m_client);
        Close();
    }
    bool Ok() const { return m_listen >= 0; }
    std::string Port() const { return std::to_string(m_port); }
    // Waits (bounded) for the source's connection; one accepted before is
    // closed.
    bool Accept() {
        if (m_client >= 0)
            close(m_client);
        m_client = -1;
        pollfd entry{m_listen, POLLIN, 0};
        if (poll(&entry, 1, 5000) != 1)
            return false;
        m_client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        return m_client >= 0;
    }
    bool Send(const std::vector<unsigned char>& bytes) {
        return send(m_client, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // Ends the connection: an orderly close, or a reset (linger 0).
    void Hangup(bool reset) {
        if (reset) {
            linger abort{1, 0};
            setsockopt(m_client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        close(m_client);
        m_client = -1;
    }
    void Close() {
        if (m_listen >= 0)
            close(m_listen);
        m_listen = -1;
    }

private:
    int m_listen = -1;
    int m_client = -1;
    int m_port = 0;
};

// Polls until the connect is decided, within the source's own time limit.
CTcpSource::State Settle(CTcpSource& source) {
    const auto giveUp = std::chrono::steady_clock::now() + 15s;
    while (source.Poll() == CTcpSource::State::Connecting &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(2ms);
    return source.GetState();
}

// Reads through the byte-source calls the window's tick uses until `count`
// bytes came or the source failed; bounded in time.
std::vector<unsigned char> ReadUpTo(CTcpSource& source, std::size_t count) {
    std::vector<unsigned char> got;
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (got.size() < count && source.Failure().empty() &&
           std::chrono::steady_clock::now() < giveUp) {
        const int queued = source.BytesQueued();
        if (queued <= 0) {
            std::this_thread::sleep_for(1ms);
            continue;
        }
        std::vector<unsigned char> buffer(static_cast<std::size_t>(queued));
        const int n = source.Read(buffer.data(), queued);
        if (n > 0)
            got.insert(got.end(), buffer.begin(), buffer.begin() + n);
    }
    return got;
}

std::vector<unsigned char> Pattern(std::size_t size) {
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    return bytes;
}

TEST(LinkTcpSource, ReadsTheServersStreamOverIPv4AndIPv6) {
    for (bool v6 : {false, true}) {
        LoopbackServer server(v6);
        if (!server.Ok()) {
            EXPECT_TRUE(v6) << "no IPv4 loopback";
            continue; // no ::1 on this machine
        }
        CTcpSource source({v6 ? "::1" : "127.0.0.1", server.Port()});
        ASSERT_EQ(Settle(source), CTcpSource::State::Connected) << source.Failure();
        ASSERT_TRUE(server.Accept());
        EXPECT_GE(source.Descriptor(), 0);
        const std::vector<unsigned char> sent = Pattern(20000);
        ASSERT_TRUE(server.Send(sent));
        EXPECT_EQ(ReadUpTo(source, sent.size()), sent);
        EXPECT_EQ(source.Failure(), "");
        EXPECT_TRUE(source.Close());
        EXPECT_EQ(source.GetState(), CTcpSource::State::Closed);
        EXPECT_EQ(source.BytesQueued(), 0);
        EXPECT_EQ(source.Failure(), "") << "closing is not a failure";
    }
}

// A resolver the test controls: it answers with `answer` (as set when the
// source is made) once the test releases it, and gives up, saying so, if it
// is never released.
class HeldResolver {
public:
    std::vector<CTcpSource::Endpoint> answer;

    CTcpSource::Resolver Resolver() {
        return [state = m_state, answer = answer](const NetAddress&,
                                                  std::vector<CTcpSource::Endpoint>& endpoints) {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->thread = std::this_thread::get_id();
            state->started = true;
            state->changed.notify_all();
            state->released = state->changed.wait_for(lock, 10s, [&] { return state->release; });
            endpoints = answer;
            state->finished = true;
            state->changed.notify_all();
            return 0;
        };
    }
    // Waits (bounded) until the lookup has started; false if it never did.
    bool WaitUntilStarted() {
        return Wait([&] { return m_state->started; });
    }
    void Release() {
        const std::lock_guard<std::mutex> hold(m_state->mutex);
        m_state->release = true;
        m_state->changed.notify_all();
    }
    // Waits (bounded) until the lookup has answered.
    bool WaitUntilFinished() {
        return Wait([&] { return m_state->finished; });
    }
    // Whether the answer came because the test released it, not because the
    // resolver gave up waiting: the caller never waited for the lookup.
    bool AnsweredOnRelease() const {
        const std::lock_guard<std::mutex> hold(m_state->mutex);
        return m_state->released;
    }
    bool RanOnAnotherThread() const {
        const std::lock_guard<std::mutex> hold(m_state->mutex);
        return m_state->started && m_state->thread != std::this_thread::get_id();
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        bool started = false;
        bool release = false;
        bool released = false;
        bool finished = false;
        std::thread::id thread;
    };
    template <typename Condition> bool Wait(Condition condition) {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        return m_state->changed.wait_for(lock, 15s, condition);
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

CTcpSource::Endpoint LoopbackEndpoint(const std::string& port) {
    CTcpSource::Endpoint endpoint{};
    auto* in4 = reinterpret_cast<sockaddr_in*>(&endpoint.address);
    in4->sin_family = AF_INET;
    in4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    in4->sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
    endpoint.length = sizeof *in4;
    return endpoint;
}

TEST(LinkTcpSource, PollingNeverWaitsForASlowLookup) {
    LoopbackServer server;
    ASSERT_TRUE(server.Ok());
    LoopbackServer closed;
    ASSERT_TRUE(closed.Ok());
    const std::string freePort = closed.Port();
    closed.Close();
    HeldResolver resolver;
    // The addresses are tried in the resolver's order: the first refuses.
    resolver.answer = {LoopbackEndpoint(freePort), LoopbackEndpoint(server.Port())};

    CTcpSource source({"receiver-pi", server.Port()}, CTcpSource::CONNECT_TIMEOUT_MS,
                      resolver.Resolver());
    ASSERT_TRUE(resolver.WaitUntilStarted());
    EXPECT_TRUE(resolver.RanOnAnotherThread());
    // The lookup is held: every call of the window's tick comes back at once
    // with nothing (a call that waited for the lookup would still be waiting
    // when the resolver gives up).
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(source.Poll(), CTcpSource::State::Connecting);
        EXPECT_EQ(source.BytesQueued(), 0);
        unsigned char byte = 0;
        EXPECT_EQ(source.Read(&byte, 1), 0);
        EXPECT_EQ(source.Descriptor(), -1);
        EXPECT_EQ(source.Failure(), "");
    }
    resolver.Release();
    EXPECT_EQ(Settle(source), CTcpSource::State::Connected) << source.Failure();
    EXPECT_TRUE(resolver.AnsweredOnRelease());
    ASSERT_TRUE(server.Accept());
    const std::vector<unsigned char> sent = Pattern(1000);
    ASSERT_TRUE(server.Send(sent));
    EXPECT_EQ(ReadUpTo(source, sent.size()), sent);
}

TEST(LinkTcpSource, GivesUpOnALookupThatTakesTooLongWithoutWaitingForIt) {
    HeldResolver resolver;
    {
        CTcpSource source({"receiver-pi", "7000"}, 100, resolver.Resolver());
        ASSERT_TRUE(resolver.WaitUntilStarted());
        EXPECT_EQ(Settle(source), CTcpSource::State::Failed);
        EXPECT_EQ(source.LastFailure().kind, LinkFailure::System);
        EXPECT_EQ(source.LastFailure().code, ETIMEDOUT);
        // A limit under a second is told as one, never as none.
        EXPECT_EQ(source.LastFailure().seconds, 1);
        EXPECT_EQ(source.LastFailure().subject, "receiver-pi:7000");
        // The source goes while its lookup is still running.
    }
    resolver.Release();
    // The lookup finishes into what it shares with the source that is gone.
    EXPECT_TRUE(resolver.WaitUntilFinished());
    EXPECT_TRUE(resolver.AnsweredOnRelease()) << "the source waited for its lookup";
}

TEST(LinkTcpSource, AHostNameIsResolvedAndItsAddressesTriedInTurn) {
    LoopbackServer server;
    ASSERT_TRUE(server.Ok());
    CTcpSource source({"localhost", server.Port()});
    // localhost may name ::1 first, where nobody listens: the next address
    // is tried then.
    EXPECT_EQ(Settle(source), CTcpSource::State::Connected) << source.Failure();
}

TEST(LinkTcpSource, ConnectFailuresCarryTheirReason) {
    LoopbackServer closed;
    ASSERT_TRUE(closed.Ok());
    const std::string freePort = closed.Port();
    closed.Close();
    const struct {
        NetAddress address;
        LinkFailure::Kind kind;
        int code;
    } cases[] = {
        {{"127.0.0.1", freePort}, LinkFailure::System, ECONNREFUSED},
        // An empty label: the resolver refuses it without sending a query.
        {{"no..such.invalid", "5000"}, LinkFailure::Unresolved, 0},
    };
    for (const auto& c : cases) {
        CTcpSource source(c.address);
        EXPECT_EQ(Settle(source), CTcpSource::State::Failed) << c.address.host;
        EXPECT_EQ(source.LastFailure().kind, c.kind) << source.Failure();
        if (c.code != 0) {
            EXPECT_EQ(source.LastFailure().code, c.code);
        }
        EXPECT_EQ(source.Failure().rfind(FormatHostPort(c.address) + ": ", 0), 0u)
            << source.Failure();
        EXPECT_EQ(source.Descriptor(), -1);
        EXPECT_EQ(source.BytesQueued(), 0);
    }
}

TEST(LinkTcpSource, GivesUpWhenTheTimeRunsOut) {
    // A server whose queue of connections not yet accepted is full: the
    // kernel drops further connection requests, so they hang unanswered.
    const int listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(listening, 0), 0);
    getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
    const int filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&address), length), 0);

    CTcpSource source({"127.0.0.1", std::to_string(ntohs(address.sin_port))}, 300);
    const CTcpSource::State state = Settle(source);
    close(filler);
    close(listening);
    if (state == CTcpSource::State::Connected)
        GTEST_SKIP() << "this kernel answered although the queue was full";
    EXPECT_EQ(state, CTcpSource::State::Failed);
    EXPECT_EQ(source.LastFailure().code, ETIMEDOUT) << source.Failure();
}

TEST(LinkTcpSource, AConnectionEndedMidFrameDeliversEverythingSentThenFails) {
    for (bool reset : {false, true}) {
        LoopbackServer server;
        ASSERT_TRUE(server.Ok());
        CTcpSource source({"127.0.0.1", server.Port()});
        ASSERT_EQ(Settle(source), CTcpSource::State::Connected);
        ASSERT_TRUE(server.Accept());
        const std::vector<unsigned char> sent = Pattern(9000); // a frame and a half
        ASSERT_TRUE(server.Send(sent));
        if (!reset) {
            server.Hangup(false);
            EXPECT_EQ(ReadUpTo(source, sent.size() + 1), sent);
        } else {
            // A reset may throw away what was not read yet; only the failure
            // is certain.
            std::this_thread::sleep_for(50ms);
            server.Hangup(true);
            ReadUpTo(source, sent.size() + 1);
        }
        EXPECT_EQ(source.GetState(), CTcpSource::State::Failed) << "reset: " << reset;
        EXPECT_EQ(source.LastFailure().kind,
                  reset ? LinkFailure::System : LinkFailure::ClosedByPeer)
            << source.Failure();
        EXPECT_EQ(source.Descriptor(), -1) << "the socket is released";
        EXPECT_EQ(source.BytesQueued(), 0);
    }
}

// A connection that brings nothing is lost after the silence limit, and
// only then: bytes arriving now and then keep it, however long it lasts.
TEST(LinkTcpSource, ASilentConnectionIsLostAfterTheLimit) {
    LoopbackServer server;
    ASSERT_TRUE(server.Ok());
    constexpr auto kLimit = 1000ms;
    CTcpSource source({"127.0.0.1", server.Port()}, CTcpSource::CONNECT_TIMEOUT_MS,
                      CTcpSource::SystemResolver, static_cast<int>(kLimit.count()));
    ASSERT_EQ(Settle(source), CTcpSource::State::Connected);
    ASSERT_TRUE(server.Accept());
    const auto start = std::chrono::steady_clock::now();
    auto lastByte = start;
    while (std::chrono::steady_clock::now() - start < 2 * kLimit) {
        std::this_thread::sleep_for(50ms);
        // Taken before the source sees the byte: the silence counts from
        // no earlier than this.
        lastByte = std::chrono::steady_clock::now();
        ASSERT_TRUE(server.Send(Pattern(10)));
        EXPECT_EQ(ReadUpTo(source, 10).size(), 10u);
    }
    EXPECT_EQ(source.Failure(), "") << "bytes kept arriving";

    while (source.Failure().empty() && std::chrono::steady_clock::now() - lastByte < 10s) {
        source.BytesQueued();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - lastByte, kLimit);
    EXPECT_EQ(source.GetState(), CTcpSource::State::Failed);
    EXPECT_EQ(CauseOf(source.LastFailure()), FailureCause::Silent) << source.Failure();
    // The message names the limit that was reached, not the usual one.
    EXPECT_EQ(source.Failure(),
              FormatHostPort({"127.0.0.1", server.Port()}) + ": nothing received for 1 s");
    EXPECT_EQ(source.Descriptor(), -1) << "the socket is released";
}

// Keepalive notices a peer that died without a word within half a minute,
// even where the silence limit does not apply.
TEST(LinkTcpSource, KeepaliveProbesADeadPeerSoon) {
    LoopbackServer server;
    ASSERT_TRUE(server.Ok());
    CTcpSource source({"127.0.0.1", server.Port()});
    ASSERT_EQ(Settle(source), CTcpSource::State::Connected);
    const int fd = source.Descriptor();
    const auto option = [fd](int level, int name) {
        int value = -1;
        socklen_t length = sizeof value;
        return getsockopt(fd, level, name, &value, &length) == 0 ? value : -1;
    };
    EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    const int idle = option(IPPROTO_TCP, TCP_KEEPIDLE);
    const int interval = option(IPPROTO_TCP, TCP_KEEPINTVL);
    const int probes = option(IPPROTO_TCP, TCP_KEEPCNT);
    ASSERT_GT(idle, 0);
    EXPECT_LE(idle + interval * probes, 30) << idle << " + " << interval << " x " << probes;
}

// The connection reconnects by itself after its source went silent, as
// after any loss, and reads the server's stream again.
TEST(LinkConnection, ReconnectsAfterTheServerWentSilent) {
    LoopbackServer server;
    ASSERT_TRUE(server.Ok());
    CConnection connection("/", std::chrono::steady_clock::now, 500);
    ASSERT_EQ(connection.Request("tcp:127.0.0.1:" + server.Port(), PortMap()),
              CConnection::Result::Pending);
    const auto waitFor = [&connection](CConnection::Event want) {
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < giveUp) {
            if (connection.Poll() == want)
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    };
    // Reads as the tick does until `count` bytes came or the source is lost.
    const auto read = [&connection](std::size_t count) {
        unsigned char buffer[MAX_BYTES_PER_TICK];
        std::size_t got = 0;
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (got < count && std::chrono::steady_clock::now() < giveUp) {
            if (connection.CheckLost())
                return false;
            got += static_cast<std::size_t>(ReadTick(*connection.Source(), buffer));
            std::this_thread::sleep_for(5ms);
        }
        return got >= count;
    };
    ASSERT_TRUE(waitFor(CConnection::Event::Connected));
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(server.Send(Pattern(100)));
    EXPECT_TRUE(read(100));

    // The server stays connected and says nothing.
    EXPECT_FALSE(read(1)) << "a silent source is lost";
    EXPECT_EQ(CauseOf(connection.Failure()), FailureCause::Silent);
    EXPECT_TRUE(connection.IsWatching());
    ASSERT_TRUE(waitFor(CConnection::Event::Reconnected));
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(server.Send(Pattern(100)));
    EXPECT_TRUE(read(100));
}

} // namespace
