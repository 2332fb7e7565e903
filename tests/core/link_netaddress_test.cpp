#include "link/netaddress.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkNetAddress, HostAndPortAsUsersTypeThem) {
    const struct {
        const char* text;
        bool ok;
        const char* host;
        const char* port;
    } cases[] = {
        {"localhost:5000", true, "localhost", "5000"},
        {"192.168.1.20:2000", true, "192.168.1.20", "2000"},
        {"[::1]:7000", true, "::1", "7000"},
        {"[fe80::1%eth0]:7000", true, "fe80::1%eth0", "7000"},
        {"host:65535", true, "host", "65535"},
        {"host:1", true, "host", "1"},
        {"host:0", false, "", ""},
        {"host:65536", false, "", ""},
        {"host:", false, "", ""},
        {"host", false, "", ""},
        {":5000", false, "", ""},
        {"::1:5000", false, "", ""}, // IPv6 literals need brackets
        {"[]:5000", false, "", ""},
        {"[::1]5000", false, "", ""},
        {"[::1", false, "", ""},
        {"host:50x0", false, "", ""},
        {"host:+500", false, "", ""},
        {"my host:500", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        NetAddress address;
        ASSERT_EQ(ParseHostPort(c.text, address), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address.host, c.host) << c.text;
            EXPECT_EQ(address.port, c.port) << c.text;
            EXPECT_EQ(FormatHostPort(address), c.text);
        }
    }
}

TEST(LinkNetAddress, ListenAddressDefaultsToTheGivenHost) {
    const struct {
        const char* text;
        bool ok;
        const char* host;
        const char* port;
    } cases[] = {
        {"7000", true, "127.0.0.1", "7000"},
        {"0", true, "127.0.0.1", "0"},
        {"0.0.0.0:7000", true, "0.0.0.0", "7000"},
        {"[::]:7000", true, "::", "7000"},
        {"[::1]:0", true, "::1", "0"},
        {"70000", false, "", ""},
        {"", false, "", ""},
        {"host:", false, "", ""},
    };
    for (const auto& c : cases) {
        NetAddress address;
        ASSERT_EQ(ParseListenAddress(c.text, "127.0.0.1", address), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address.host, c.host) << c.text;
            EXPECT_EQ(address.port, c.port) << c.text;
        }
    }
}

} // namespace
