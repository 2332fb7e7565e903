#include "serve/requesthead.h"

#include <algorithm>
#include <cctype>

namespace {

RequestHead Refuse(int status, std::string reason) {
    RequestHead head;
    head.outcome = RequestHead::Refused;
    head.status = status;
    head.reason = std::move(reason);
    return head;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool HasToken(std::string_view list, std::string_view token) {
    const std::string lower = Lower(list);
    std::size_t start = 0;
    while (start <= lower.size()) {
        std::size_t comma = lower.find(',', start);
        if (comma == std::string::npos)
            comma = lower.size();
        if (Trim(std::string_view(lower).substr(start, comma - start)) == token)
            return true;
        start = comma + 1;
    }
    return false;
}

// Only printable ASCII: no control bytes, spaces or bytes above 0x7E.
bool PrintableTarget(std::string_view target) {
    return std::all_of(target.begin(), target.end(),
                       [](unsigned char c) { return c > 0x20 && c < 0x7F; });
}

} // namespace

RequestHead ParseRequestHead(std::string_view bytes) {
    const std::size_t end = bytes.find("\r\n\r\n");
    if (end == std::string_view::npos || end + 4 > kMaxRequestHead) {
        if (bytes.size() >= kMaxRequestHead)
            return Refuse(431, "request head too large");
        return RequestHead();
    }
    const std::string_view text = bytes.substr(0, end + 2);

    const std::size_t lineEnd = text.find("\r\n");
    const std::string_view requestLine = text.substr(0, lineEnd);
    const std::size_t sp1 = requestLine.find(' ');
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : requestLine.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || requestLine.find(' ', sp2 + 1) != std::string_view::npos)
        return Refuse(400, "malformed request line");
    const std::string_view method = requestLine.substr(0, sp1);
    const std::string_view target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = requestLine.substr(sp2 + 1);
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return Refuse(505, "HTTP/1.0 or 1.1 only");
    if (target.empty() || target.front() != '/' || !PrintableTarget(target))
        return Refuse(400, "malformed path");
    std::string_view path = target.substr(0, target.find('?'));
    // Nothing here is a file, but a path that climbs, plainly or encoded,
    // is refused outright rather than looked up.
    const std::string lowerPath = Lower(path);
    if (lowerPath.find("..") != std::string::npos || lowerPath.find("%2e") != std::string::npos ||
        lowerPath.find('\\') != std::string::npos)
        return Refuse(400, "path not allowed");
    if (method != "GET" && method != "HEAD")
        return Refuse(405, "only GET and HEAD");

    RequestHead head;
    head.method = std::string(method);
    head.path = std::string(path);
    head.length = end + 4;
    bool upgrade = false;
    bool connectionUpgrade = false;
    bool key = false;
    std::size_t pos = lineEnd + 2;
    while (pos < text.size()) {
        const std::size_t next = text.find("\r\n", pos);
        const std::string_view line = text.substr(pos, next - pos);
        pos = next + 2;
        const std::size_t colon = line.find(':');
        if (colon == 0 || colon == std::string_view::npos)
            return Refuse(400, "malformed header");
        const std::string_view rawName = line.substr(0, colon);
        if (!std::all_of(rawName.begin(), rawName.end(),
                         [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; }))
            return Refuse(400, "malformed header");
        const std::string name = Lower(rawName);
        const std::string_view value = Trim(line.substr(colon + 1));
        if (name == "upgrade" && HasToken(value, "websocket"))
            upgrade = true;
        else if (name == "connection" && HasToken(value, "upgrade"))
            connectionUpgrade = true;
        else if (name == "sec-websocket-key" && !value.empty())
            key = true;
        else if (name == "host")
            head.host = std::string(value);
        else if (name == "origin")
            head.origin = std::string(value);
    }
    head.webSocket = upgrade && connectionUpgrade && key;
    head.outcome = RequestHead::Complete;
    return head;
}

bool CrossOrigin(const RequestHead& head) {
    if (head.origin.empty())
        return false;
    const std::string origin = Lower(head.origin);
    const std::string host = Lower(head.host);
    return origin != "http://" + host && origin != "https://" + host;
}

bool NamesLoopbackHost(const RequestHead& head) {
    std::string_view host = head.host;
    // The port, after the last colon outside an IPv6 literal's brackets.
    const std::size_t colon = host.rfind(':');
    if (colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos)
        host = host.substr(0, colon);
    const std::string name = Lower(host);
    const bool ipv4Loopback =
        name.starts_with("127.") && name.find_first_not_of("0123456789.") == std::string::npos;
    return name == "localhost" || name == "[::1]" || ipv4Loopback;
}
