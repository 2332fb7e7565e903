#pragma once
// "[ADDR:]PORT" as the service's listening options take it: an IPv4 or
// bracketed IPv6 literal and a port, or a port alone, which means the
// loopback address.
#include <optional>
#include <string>
#include <string_view>

struct ListenEndpoint {
    std::string address; // empty: the loopback address
    int port = 0;        // 0 to 65535; 0 lets the system pick one
};

std::optional<ListenEndpoint> ParseListenEndpoint(std::string_view text);
