// The page's server on loopback: its files and refusals, the stream a
// viewer gets, the connection limit, and bad or slow clients that cost only
// their own connection.
#include "serve/net/webserver.h"
#include "serve_net_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A WebSocket viewer that keeps what it was sent.
struct Viewer {
    QWebSocket socket;
    std::vector<DecodedLine> lines;
    std::vector<QJsonObject> messages;
    QWebSocketProtocol::CloseCode closeCode = QWebSocketProtocol::CloseCodeNormal;

    explicit Viewer(quint16 port) {
        QObject::connect(
            &socket, &QWebSocket::binaryMessageReceived, [this](const QByteArray& data) {
                auto line = DecodeLine(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                       static_cast<std::size_t>(data.size()));
                if (line)
                    lines.push_back(*line);
            });
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            messages.push_back(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QObject::connect(&socket, &QWebSocket::disconnected,
                         [this] { closeCode = socket.closeCode(); });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/stream").arg(port)));
    }
    bool Connected() const { return socket.state() == QAbstractSocket::ConnectedState; }
    // The messages of one type, in order.
    std::vector<QJsonObject> Of(const char* type) const {
        std::vector<QJsonObject> found;
        for (const QJsonObject& m : messages)
            if (m.value("type").toString() == QLatin1String(type))
                found.push_back(m);
        return found;
    }
};

class ServeWebServer : public testing::Test {
protected:
    void Start(CWebServer::Options options = {}) {
        server = std::make_unique<CWebServer>(options);
        QString error;
        ASSERT_TRUE(server->Listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        port = server->Port();
    }
    void Feed(std::uint64_t number) { server->AddFrame(TestFrame(number).frame); }
    QByteArray Get(const QByteArray& path) {
        return Exchange(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }

    std::unique_ptr<CWebServer> server;
    quint16 port = 0;
};

TEST_F(ServeWebServer, ServesThePagesFilesAndRefusesEverythingElse) {
    Start();
    const QByteArray page = Get("/");
    EXPECT_TRUE(page.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(page.contains("Content-Type: text/html"));
    EXPECT_TRUE(page.contains("<canvas id=\"spectrum\""));
    EXPECT_TRUE(Get("/page.js").contains("new WebSocket"));
    EXPECT_TRUE(Get("/page.css").startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(Get("/colourmaps.js").contains("const COLOUR_MAPS"));
    const QByteArray head = Exchange(port, "HEAD / HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(head.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(head.endsWith("\r\n\r\n"));
    // A client that closes its sending side after the request still gets all.
    const QByteArray halfClosed =
        Exchange(port, "GET /colourmaps.js HTTP/1.0\r\n\r\n", nullptr, true);
    EXPECT_TRUE(halfClosed.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(halfClosed.endsWith("};\n"));

    const struct {
        QByteArray request;
        QByteArray status;
    } refused[] = {
        {"GET /../../etc/passwd HTTP/1.1\r\n\r\n", "400"},
        {"GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n\r\n", "400"},
        {"GET /index.html HTTP/1.1\r\n\r\n", "404"},
        {"GET /stream HTTP/1.1\r\n\r\n", "426"},
        {"GET /stream HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: https://elsewhere.example\r\n"
         "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n",
         "403"},
        {"GET /stream HTTP/1.1\r\nHost: rebound.example\r\n"
         "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n",
         "403"},
        {"DELETE / HTTP/1.1\r\n\r\n", "405"},
        {QByteArray("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03\r\n\r\n", 15), "400"},
        {"GET / HTTP/1.1\r\nX: " + QByteArray(20000, 'a'), "431"},
    };
    for (const auto& r : refused) {
        bool closed = false;
        const QByteArray reply = Exchange(port, r.request, &closed);
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 " + r.status)) << reply.left(60).toStdString();
        EXPECT_TRUE(closed);
    }
    // Random bytes that never end a head are cut off at the size limit.
    QByteArray noise;
    for (int i = 0; i < 9000; ++i)
        noise += static_cast<char>((i * 7919 + 13) % 251 + 1);
    noise.replace("\r\n", "xx");
    EXPECT_TRUE(Exchange(port, noise).startsWith("HTTP/1.1 4"));
    // None of it harmed the server.
    EXPECT_TRUE(Get("/").startsWith("HTTP/1.1 200 OK\r\n"));
}

TEST_F(ServeWebServer, ANewViewerGetsTheHistoryThenEachLineAndTheState) {
    Start();
    for (std::uint64_t n = 0; n < 5; ++n)
        Feed(n);
    server->SetState(QStringLiteral("tcp:127.0.0.1:7000 · 3.7 frames/s"));
    Viewer viewer(port);
    ASSERT_TRUE(WaitFor([&] { return viewer.lines.size() == 5 && !viewer.Of("state").empty(); }));
    ASSERT_FALSE(viewer.Of("hello").empty());
    EXPECT_EQ(viewer.Of("hello")[0].value("history").toInt(), 5);
    EXPECT_FALSE(viewer.Of("hello")[0].value("readOnly").toBool());
    EXPECT_EQ(viewer.Of("state")[0].value("text").toString(),
              QStringLiteral("tcp:127.0.0.1:7000 · 3.7 frames/s"));
    for (std::uint32_t n = 0; n < 5; ++n)
        EXPECT_EQ(viewer.lines[n].number, n);
    EXPECT_EQ(viewer.lines[0].peaks[0], 700);

    Feed(5);
    ASSERT_TRUE(WaitFor([&] { return viewer.lines.size() == 6; }));
    EXPECT_EQ(viewer.lines[5].number, 5u);
    server->SetState(QStringLiteral("tcp:127.0.0.1:7000 · no frames for 2 s"));
    ASSERT_TRUE(WaitFor([&] {
        const auto states = viewer.Of("state");
        return states.back().value("text").toString().contains("no frames for 2 s");
    }));
}

TEST_F(ServeWebServer, ConnectionsBeyondTheLimitAreRefusedWithTheReason) {
    CWebServer::Options options;
    options.connectionLimit = 2;
    Start(options);
    auto first = std::make_unique<Viewer>(port);
    Viewer second(port);
    ASSERT_TRUE(WaitFor([&] { return first->Connected() && second.Connected(); }));
    const QByteArray refusal = Get("/");
    EXPECT_TRUE(refusal.startsWith("HTTP/1.1 503")) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains("too many connections (limit 2)"));
    Viewer third(port);
    ASSERT_TRUE(WaitFor([&] { return third.socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(third.lines.empty());

    // A viewer that leaves frees its place.
    first.reset();
    ASSERT_TRUE(WaitFor([&] { return Get("/").startsWith("HTTP/1.1 200"); }));
}

TEST_F(ServeWebServer, EndingTheServerEndsItsViewers) {
    Start();
    Viewer first(port), second(port);
    ASSERT_TRUE(WaitFor([&] { return first.Connected() && second.Connected(); }));
    server.reset();
    ASSERT_TRUE(WaitFor([&] { return !first.Connected() && !second.Connected(); }));
}

TEST_F(ServeWebServer, ConnectionsDroppedAtAnyStageFreeTheirPlaces) {
    CWebServer::Options options;
    options.connectionLimit = 4;
    Start(options);
    const QByteArray upgrade = "GET /stream HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                               "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
    // Opened and dropped: at once, halfway through a request, after the
    // WebSocket's handshake.
    const QByteArray partial[] = {QByteArray(), "GET / HT", upgrade};
    for (int round = 0; round < 60; ++round) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        const QByteArray& bytes = partial[round % 3];
        socket.write(bytes);
        if (bytes == upgrade)
            ASSERT_TRUE(WaitFor([&] { return socket.peek(12) == "HTTP/1.1 101"; }));
        else
            socket.waitForBytesWritten(1000);
        socket.abort();
    }
    std::vector<std::unique_ptr<Viewer>> viewers;
    for (int i = 0; i < 4; ++i) {
        viewers.push_back(std::make_unique<Viewer>(port));
        ASSERT_TRUE(WaitFor([&] { return viewers.back()->Connected(); })) << "viewer " << i;
    }
    Feed(0);
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& v : viewers)
            if (v->lines.empty())
                return false;
        return true;
    }));
}

// A client frame's head: FIN and `opcode`, the mask bit, the length (in 64
// bits), the mask key.
QByteArray FrameHead(char opcode, quint64 length, bool masked = true) {
    QByteArray head;
    head += static_cast<char>(0x80 | opcode);
    head += static_cast<char>((masked ? 0x80 : 0) | 127);
    for (int shift = 56; shift >= 0; shift -= 8)
        head += static_cast<char>((length >> shift) & 0xff);
    if (masked)
        head += QByteArray("\x01\x02\x03\x04", 4);
    return head;
}

TEST_F(ServeWebServer, BadWebSocketInputClosesOnlyItsConnection) {
    Start();
    Viewer bystander(port);
    ASSERT_TRUE(WaitFor([&] { return bystander.Connected(); }));

    QByteArray noise(3000, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + 13) % 256);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a frame announcing 100 MB", FrameHead(0x2, 100ULL * 1024 * 1024) + QByteArray(4096, 'x')},
        {"a text frame longer than any command", FrameHead(0x1, 100000) + QByteArray(100000, 'x')},
        {"an unmasked frame", FrameHead(0x1, 4, false) + "abcd"},
        {"a reserved opcode", FrameHead(0x3, 4) + "abcd"},
        {"random bytes", noise},
    };
    for (const auto& c : cases) {
        QTcpSocket attacker;
        attacker.connectToHost(QHostAddress::LocalHost, port);
        attacker.write("GET /stream HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                       "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
        QByteArray answer;
        ASSERT_TRUE(WaitFor([&] {
            answer += attacker.readAll();
            return answer.contains("\r\n\r\n");
        })) << c.what;
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 101")) << c.what;
        attacker.write(c.bytes);
        EXPECT_TRUE(WaitFor([&] {
            attacker.readAll();
            return attacker.state() == QAbstractSocket::UnconnectedState;
        })) << c.what;
    }

    Feed(0);
    ASSERT_TRUE(WaitFor([&] { return bystander.lines.size() == 1; }));
    EXPECT_TRUE(bystander.Connected());
}

TEST_F(ServeWebServer, AViewerThatFallsBehindHasLinesSkippedAndIsToldHowMany) {
    Start();
    QStringList notices;
    QObject::connect(server.get(), &CWebServer::Notice,
                     [&](const QString& text) { notices << text; });
    Viewer viewer(port);
    ASSERT_TRUE(WaitFor([&] { return viewer.Connected() && !viewer.Of("hello").empty(); }));
    Feed(0);
    ASSERT_TRUE(WaitFor([&] { return viewer.lines.size() == 1; }));
    // Lines come faster than the viewer reads: the event loop, and with it
    // the viewer, gets no turn while 3000 frames go in.
    const std::uint64_t last = 3000;
    for (std::uint64_t n = 1; n <= last; ++n)
        Feed(n);
    ASSERT_TRUE(
        WaitFor([&] { return !viewer.lines.empty() && viewer.lines.back().number == last; }));
    std::uint64_t skipped = 0;
    for (const QJsonObject& notice : viewer.Of("skipped"))
        skipped += notice.value("lines").toInteger();
    EXPECT_GT(skipped, 0u);
    // Every line was either sent, in order and once, or counted as skipped.
    for (std::size_t i = 1; i < viewer.lines.size(); ++i)
        ASSERT_LT(viewer.lines[i - 1].number, viewer.lines[i].number);
    EXPECT_EQ(viewer.lines.size() + skipped, last + 1);
    EXPECT_LT(viewer.lines.size(), 1000u);
    // The service's log hears of it too.
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices[0].contains("lines skipped")) << notices[0].toStdString();
}

TEST_F(ServeWebServer, CommandsReachTheHandlerWithTheirPermission) {
    Start();
    Viewer viewer(port);
    ASSERT_TRUE(WaitFor([&] { return viewer.Connected(); }));
    viewer.socket.sendTextMessage(R"({"type":"command","line":"\\get_floor"})");
    ASSERT_TRUE(WaitFor([&] { return !viewer.Of("reply").empty(); }));
    EXPECT_EQ(viewer.Of("reply")[0].value("text").toString(), QStringLiteral("no commands"));

    QString seen;
    bool seenMayChange = false;
    server->SetCommandHandler([&](const QString& line, bool mayChange) {
        seen = line;
        seenMayChange = mayChange;
        return QStringLiteral("RPRT 0");
    });
    viewer.socket.sendTextMessage(R"({"type":"command","line":"\\reset"})");
    ASSERT_TRUE(WaitFor([&] { return viewer.Of("reply").size() == 2; }));
    EXPECT_EQ(viewer.Of("reply")[1].value("text").toString(), QStringLiteral("RPRT 0"));
    EXPECT_EQ(seen, QStringLiteral("\\reset"));
    // On the loopback address every command may change things.
    EXPECT_TRUE(seenMayChange);

    // A binary message is no command: that connection closes, the server goes on.
    viewer.socket.sendBinaryMessage(QByteArray(16, '\0'));
    ASSERT_TRUE(WaitFor([&] { return !viewer.Connected(); }));
    EXPECT_TRUE(Get("/").startsWith("HTTP/1.1 200"));
}

} // namespace
