// The listening options' addresses, and who may change anything.
#include "serve/commandgate.h"
#include "serve/listenendpoint.h"

#include <gtest/gtest.h>

namespace {

TEST(ServeListenEndpoint, ReadsAPortWithOrWithoutAnAddress) {
    const struct {
        const char* text;
        bool valid;
        const char* address;
        int port;
    } cases[] = {
        {"8073", true, "", 8073},
        {"0", true, "", 0},
        {"0.0.0.0:8073", true, "0.0.0.0", 8073},
        {"[::1]:7000", true, "::1", 7000},
        {"[::]:65535", true, "::", 65535},
        {"", false, "", 0},
        {"65536", false, "", 0},
        {"-1", false, "", 0},
        {"80x", false, "", 0},
        {":80", false, "", 0},
        {"::1:80", false, "", 0},
        {"[]:80", false, "", 0},
        {"[::1]", false, "", 0},
        {"host:", false, "", 0},
    };
    for (const auto& c : cases) {
        const std::optional<ListenEndpoint> endpoint = ParseListenEndpoint(c.text);
        ASSERT_EQ(endpoint.has_value(), c.valid) << c.text;
        if (!endpoint)
            continue;
        EXPECT_EQ(endpoint->address, c.address) << c.text;
        EXPECT_EQ(endpoint->port, c.port) << c.text;
    }
}

TEST(ServeCommandGate, ChangesNeedTheTokenOffTheLoopbackAddress) {
    const struct {
        bool loopback;
        const char* token;
        const char* presented;
        bool mayChange;
        bool readOnly;
    } cases[] = {
        {true, "", "", true, false},
        {true, "s3cret", "", true, false},
        {false, "", "", false, true},
        {false, "", "anything", false, true},
        {false, "s3cret", "", false, false},
        {false, "s3cret", "s3cre", false, false},
        {false, "s3cret", "s3cret!", false, false},
        {false, "s3cret", "S3cret", false, false},
        {false, "s3cret", "s3cret", true, false},
    };
    for (const auto& c : cases) {
        const CCommandGate gate(c.loopback, c.token);
        EXPECT_EQ(gate.MayChange(c.presented), c.mayChange)
            << c.loopback << " " << c.token << " " << c.presented;
        EXPECT_EQ(gate.ReadOnly(), c.readOnly);
    }
}

} // namespace
