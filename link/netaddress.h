#pragma once
// Network addresses as users type them: "HOST:PORT", with an IPv6 literal in
// brackets ("[::1]:5000"), after "tcp:" in the COM box or on the command line.
#include <string>

// The prefix that makes the COM box's text a network address.
inline constexpr char TCP_SCHEME[] = "tcp:";

struct NetAddress {
    std::string host; // a name, an IPv4 literal or an IPv6 literal without brackets
    std::string port; // decimal digits
};

// "HOST:PORT" with PORT 1 to 65535. False for anything else, e.g. a missing
// port, an unbracketed IPv6 literal, empty brackets.
bool ParseHostPort(const std::string& text, NetAddress& address);

// "[ADDR:]PORT" with PORT 0 to 65535 (0: any free port); without ADDR the
// host is `defaultHost`.
bool ParseListenAddress(const std::string& text, const std::string& defaultHost,
                        NetAddress& address);

// "host:port", or "[v6]:port" for an IPv6 literal: the form to show the user.
std::string FormatHostPort(const NetAddress& address);
