// The relay hands every client the exact bytes fed after it connected, and
// drops a client that stops reading instead of holding bytes for it without
// end.
#include "serve/net/relayserver.h"
#include "serve_net_support.h"

#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace {

QByteArray Bytes(int size, int seed) {
    QByteArray bytes(size, '\0');
    unsigned state = static_cast<unsigned>(seed) * 2654435761u + 1;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

QString Start(CRelayServer& relay) {
    QString error;
    if (!relay.Listen(QHostAddress::LocalHost, 0, &error))
        return error;
    return {};
}

TEST(ServeRelay, EveryClientGetsTheExactBytesFromWhenItConnected) {
    CRelayServer relay;
    ASSERT_EQ(Start(relay), QString());
    relay.Feed("before anyone", 13);

    QTcpSocket early, late;
    QByteArray earlyGot, lateGot, fed, fedLate;
    QObject::connect(&early, &QTcpSocket::readyRead, [&] { earlyGot += early.readAll(); });
    QObject::connect(&late, &QTcpSocket::readyRead, [&] { lateGot += late.readAll(); });
    early.connectToHost(QHostAddress::LocalHost, relay.Port());
    ASSERT_TRUE(WaitFor([&] { return relay.Clients() == 1; }));
    for (int i = 0; i < 40; ++i) {
        // Pieces of many sizes, among them a whole frame and single bytes.
        const QByteArray piece = Bytes(i % 5 == 0 ? 6147 : 1 + i * 37, i);
        relay.Feed(piece.constData(), piece.size());
        fed += piece;
        if (relay.Clients() == 2)
            fedLate += piece;
        if (i == 20) {
            late.connectToHost(QHostAddress::LocalHost, relay.Port());
            ASSERT_TRUE(WaitFor([&] { return relay.Clients() == 2; }));
        }
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(
        WaitFor([&] { return earlyGot.size() >= fed.size() && lateGot.size() >= fedLate.size(); }));
    EXPECT_TRUE(earlyGot == fed);
    EXPECT_TRUE(lateGot == fedLate);
    // What a client sends is thrown away; the relay goes on.
    early.write(Bytes(100000, 99));
    relay.Feed("x", 1);
    ASSERT_TRUE(WaitFor([&] { return earlyGot.endsWith('x') && lateGot.endsWith('x'); }));
}

TEST(ServeRelay, AClientThatStopsReadingIsDroppedWithTheReasonAndTheOthersGoOn) {
    CRelayServer relay;
    ASSERT_EQ(Start(relay), QString());
    QStringList notices;
    QObject::connect(&relay, &CRelayServer::Notice, [&](const QString& text) { notices << text; });

    QTcpSocket stalled, reader;
    // The stalled client takes nothing out of its socket once it holds a byte.
    stalled.setReadBufferSize(1);
    QByteArray got, fed;
    QObject::connect(&reader, &QTcpSocket::readyRead, [&] { got += reader.readAll(); });
    stalled.connectToHost(QHostAddress::LocalHost, relay.Port());
    reader.connectToHost(QHostAddress::LocalHost, relay.Port());
    ASSERT_TRUE(WaitFor([&] { return relay.Clients() == 2; }));
    // Enough to fill the kernel's buffers on loopback and the backlog after them.
    for (int i = 0; i < 4000 && relay.Clients() == 2; ++i) {
        const QByteArray piece = Bytes(6147, i);
        relay.Feed(piece.constData(), piece.size());
        fed += piece;
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(relay.Clients(), 1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("fell more than")) << notices[0].toStdString();
    ASSERT_TRUE(WaitFor([&] { return got.size() >= fed.size(); }));
    EXPECT_TRUE(got == fed);
}

TEST(ServeRelay, ClientsBeyondTheLimitAreRefused) {
    CRelayServer relay(2);
    ASSERT_EQ(Start(relay), QString());
    QStringList notices;
    QObject::connect(&relay, &CRelayServer::Notice, [&](const QString& text) { notices << text; });
    QTcpSocket a, b, c;
    for (QTcpSocket* s : {&a, &b})
        s->connectToHost(QHostAddress::LocalHost, relay.Port());
    ASSERT_TRUE(WaitFor([&] { return relay.Clients() == 2; }));
    c.connectToHost(QHostAddress::LocalHost, relay.Port());
    ASSERT_TRUE(WaitFor([&] { return !notices.isEmpty(); }));
    EXPECT_TRUE(notices[0].contains("too many clients (limit 2)"));
    ASSERT_TRUE(WaitFor([&] { return c.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(relay.Clients(), 2);
}

} // namespace

namespace {

TEST(ServeRelay, EndingTheRelayEndsItsClients) {
    auto relay = std::make_unique<CRelayServer>();
    ASSERT_EQ(Start(*relay), QString());
    QTcpSocket a, b;
    for (QTcpSocket* s : {&a, &b})
        s->connectToHost(QHostAddress::LocalHost, relay->Port());
    ASSERT_TRUE(WaitFor([&] { return relay->Clients() == 2; }));
    relay.reset();
    ASSERT_TRUE(WaitFor([&] {
        return a.state() == QAbstractSocket::UnconnectedState &&
               b.state() == QAbstractSocket::UnconnectedState;
    }));
}

} // namespace
