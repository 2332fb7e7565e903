#include "serve/listenendpoint.h"

#include <charconv>

namespace {

std::optional<int> ParsePort(std::string_view text) {
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 0 ||
        port > 65535)
        return std::nullopt;
    return port;
}

} // namespace

std::optional<ListenEndpoint> ParseListenEndpoint(std::string_view text) {
    ListenEndpoint endpoint;
    std::string_view portText = text;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find("]:");
        if (close == std::string_view::npos || close == 1)
            return std::nullopt;
        endpoint.address = std::string(text.substr(1, close - 1));
        portText = text.substr(close + 2);
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        endpoint.address = std::string(text.substr(0, colon));
        // An unbracketed IPv6 literal would be ambiguous with its port.
        if (endpoint.address.empty() || endpoint.address.find(':') != std::string::npos)
            return std::nullopt;
        portText = text.substr(colon + 1);
    }
    const std::optional<int> port = ParsePort(portText);
    if (!port)
        return std::nullopt;
    endpoint.port = *port;
    return endpoint;
}
