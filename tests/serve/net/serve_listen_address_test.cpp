// The address a listening option gives the servers: the loopback address
// unless one is named, and nothing for a name that is no address.
#include "serve/net/listenaddress.h"
#include "serve/net/webserver.h"
#include "serve_net_support.h"

#include <QWebSocket>

#include <gtest/gtest.h>

namespace {

TEST(ServeListenAddress, LoopbackUnlessAnAddressIsNamed) {
    const struct {
        const char* text;
        const char* address; // empty: refused
    } cases[] = {
        {"8073", "127.0.0.1"},       {"[::1]:8073", "::1"},
        {"0.0.0.0:8073", "0.0.0.0"}, {"192.168.1.20:8073", "192.168.1.20"},
        {"receiver-box:8073", ""},   {"300.1.1.1:8073", ""},
    };
    for (const auto& c : cases) {
        const std::optional<ListenEndpoint> endpoint = ParseListenEndpoint(c.text);
        ASSERT_TRUE(endpoint) << c.text;
        const std::optional<QHostAddress> address = ListenAddress(*endpoint);
        if (*c.address == '\0') {
            EXPECT_FALSE(address) << c.text;
            continue;
        }
        ASSERT_TRUE(address) << c.text;
        EXPECT_EQ(*address, QHostAddress(QString::fromLatin1(c.address))) << c.text;
    }
}

TEST(ServeListenAddress, AViewerReachesTheStreamOnIPv6Loopback) {
    CWebServer server{CWebServer::Options()};
    QString error;
    if (!server.Listen(QHostAddress::LocalHostIPv6, 0, &error))
        GTEST_SKIP() << "no IPv6 loopback here: " << error.toStdString();
    server.AddFrame(TestFrame(0).frame);
    QWebSocket viewer;
    int lines = 0;
    QObject::connect(&viewer, &QWebSocket::binaryMessageReceived, [&] { ++lines; });
    // Host: [::1]:PORT, the machine's own name on this address.
    viewer.open(QUrl(QStringLiteral("ws://[::1]:%1/stream").arg(server.Port())));
    EXPECT_TRUE(WaitFor([&] { return lines == 1; }));
}

} // namespace
