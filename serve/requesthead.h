#pragma once
// The head of an HTTP/1.x request, as far as the service needs it: the
// method, the path and whether the request asks for a WebSocket. A head that
// does not parse, or grows past kMaxRequestHead without ending, is refused
// with the status to answer it by; the connection then closes.
#include <string>
#include <string_view>

// Request line and headers together; a browser's stay well under this.
constexpr std::size_t kMaxRequestHead = 8192;

struct RequestHead {
    enum Outcome {
        Incomplete, // no blank line yet: wait for more bytes
        Complete,
        Refused,
    };
    Outcome outcome = Incomplete;
    // Refused: the status to answer with (400, 405, 431, 505) and why.
    int status = 0;
    std::string reason;
    std::string method; // GET or HEAD
    std::string path;   // without the query
    bool webSocket = false;
    // The Host and Origin headers, empty when absent.
    std::string host;
    std::string origin;
    // Bytes the head takes, its blank line included.
    std::size_t length = 0;
};

// Reads a head from the first bytes a client sent.
RequestHead ParseRequestHead(std::string_view bytes);

// Whether a page from another site could have sent the request: a browser
// names the page's origin on every WebSocket it opens, and only a page the
// service served itself has the origin of the host it asked for. Programs
// that send no origin are not browsers and are let through.
bool CrossOrigin(const RequestHead& head);

// Whether the request names the machine itself ("localhost", 127.0.0.1,
// [::1], with or without a port). A listener on the loopback address that
// takes only these is not reached through a name that another site made
// point at it.
bool NamesLoopbackHost(const RequestHead& head);
