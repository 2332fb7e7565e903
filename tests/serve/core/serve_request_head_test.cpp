// What the service makes of a client's first bytes: the page's requests,
// the WebSocket's, and the heads it refuses.
#include "serve/requesthead.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kUpgrade[] = "Upgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
                        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                        "Sec-WebSocket-Version: 13\r\n";

TEST(ServeRequestHead, ReadsThePagesRequestsAndTheWebSocket) {
    const struct {
        std::string bytes;
        std::string method, path;
        bool webSocket;
    } cases[] = {
        {"GET / HTTP/1.1\r\nHost: box\r\n\r\n", "GET", "/", false},
        {"HEAD /page.js?v=2 HTTP/1.0\r\n\r\n", "HEAD", "/page.js", false},
        {std::string("GET /stream HTTP/1.1\r\nHost: box\r\n") + kUpgrade + "\r\n", "GET", "/stream",
         true},
        // An upgrade without its key is a plain request.
        {"GET /stream HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n", "GET",
         "/stream", false},
    };
    for (const auto& c : cases) {
        const RequestHead head = ParseRequestHead(c.bytes);
        EXPECT_EQ(head.outcome, RequestHead::Complete) << c.bytes;
        EXPECT_EQ(head.method, c.method);
        EXPECT_EQ(head.path, c.path);
        EXPECT_EQ(head.webSocket, c.webSocket) << c.bytes;
        EXPECT_EQ(head.length, c.bytes.size());
    }
}

TEST(ServeRequestHead, RefusesWhatDoesNotParseOrClimbs) {
    const struct {
        std::string bytes;
        int status;
    } cases[] = {
        {"GET /../etc/passwd HTTP/1.1\r\n\r\n", 400},
        {"GET /page/..%2fetc HTTP/1.1\r\n\r\n", 400},
        {"GET /%2E%2e/x HTTP/1.1\r\n\r\n", 400},
        {"GET /a\\b HTTP/1.1\r\n\r\n", 400},
        {"GET relative HTTP/1.1\r\n\r\n", 400},
        {"GET / HTTP/1.1 extra\r\n\r\n", 400},
        {"GET /\x01 HTTP/1.1\r\n\r\n", 400},
        {"GET / HTTP/2.0\r\n\r\n", 505},
        {std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\r\n\r\n", 13), 400},
        {"POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\n", 405},
        {"GET / HTTP/1.1\r\nno colon here\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\n: empty name\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nX-\x80: y\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nX: " + std::string(kMaxRequestHead, 'a'), 431},
        {"GET / HTTP/1.1\r\nX: " + std::string(kMaxRequestHead, 'a') + "\r\n\r\n", 431},
    };
    for (const auto& c : cases) {
        const RequestHead head = ParseRequestHead(c.bytes);
        EXPECT_EQ(head.outcome, RequestHead::Refused) << c.bytes.substr(0, 40);
        EXPECT_EQ(head.status, c.status) << c.bytes.substr(0, 40);
        EXPECT_FALSE(head.reason.empty());
    }
}

TEST(ServeRequestHead, WaitsForTheBlankLine) {
    for (const std::string bytes : {"", "GET / HTTP/1.1", "GET / HTTP/1.1\r\nHost: x\r\n"})
        EXPECT_EQ(ParseRequestHead(bytes).outcome, RequestHead::Incomplete) << bytes;
}

} // namespace

namespace {

RequestHead WithHeaders(const std::string& headers) {
    return ParseRequestHead("GET /stream HTTP/1.1\r\n" + headers + "\r\n");
}

TEST(ServeRequestHead, TellsAnotherSitesPageFromTheServicesOwn) {
    const struct {
        std::string headers;
        bool crossOrigin;
        bool loopbackHost;
    } cases[] = {
        {"Host: 127.0.0.1:8073\r\nOrigin: http://127.0.0.1:8073\r\n", false, true},
        {"Host: localhost:8073\r\nOrigin: http://LOCALHOST:8073\r\n", false, true},
        {"Host: [::1]:8073\r\nOrigin: http://[::1]:8073\r\n", false, true},
        {"Host: 127.0.0.1:8073\r\n", false, true},
        {"Host: 127.0.0.1:8073\r\nOrigin: https://evil.example\r\n", true, true},
        {"Host: 127.0.0.1:8073\r\nOrigin: http://127.0.0.1:9999\r\n", true, true},
        {"Host: 127.0.0.1:8073\r\nOrigin: null\r\n", true, true},
        // A name another site pointed at the loopback address.
        {"Host: rebound.example:8073\r\nOrigin: http://rebound.example:8073\r\n", false, false},
        {"Host: 127.0.0.1.example:8073\r\n", false, false},
        {"Host: receiver-box:8073\r\nOrigin: http://receiver-box:8073\r\n", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        const RequestHead head = WithHeaders(c.headers);
        ASSERT_EQ(head.outcome, RequestHead::Complete) << c.headers;
        EXPECT_EQ(CrossOrigin(head), c.crossOrigin) << c.headers;
        EXPECT_EQ(NamesLoopbackHost(head), c.loopbackHost) << c.headers;
    }
}

} // namespace
