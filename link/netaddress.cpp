#include "link/netaddress.h"

#include <cctype>

namespace {

constexpr long kLargestPort = 65535;

bool ParsePort(const std::string& text, long lowest) {
    if (text.empty() || text.size() > 5)
        return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    const long value = std::stol(text);
    return value >= lowest && value <= kLargestPort;
}

// Splits "HOST:PORT" / "[V6]:PORT" at the port's colon.
bool Split(const std::string& text, long lowestPort, NetAddress& address) {
    std::string host;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos)
            return false;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (host.empty() || !ParsePort(port, lowestPort))
        return false;
    for (char c : host) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == '[' || c == ']' || c == '/')
            return false;
    }
    address.host = host;
    address.port = port;
    return true;
}

} // namespace

bool ParseHostPort(const std::string& text, NetAddress& address) {
    return Split(text, 1, address);
}

bool ParseListenAddress(const std::string& text, const std::string& defaultHost,
                        NetAddress& address) {
    if (ParsePort(text, 0)) {
        address.host = defaultHost;
        address.port = text;
        return true;
    }
    return Split(text, 0, address);
}

std::string FormatHostPort(const NetAddress& address) {
    if (address.host.find(':') != std::string::npos)
        return "[" + address.host + "]:" + address.port;
    return address.host + ":" + address.port;
}
