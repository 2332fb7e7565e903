// What the COM box's text opens once the --com map has been applied.
#include "link/comtext.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkComTarget, TextAndPortMapNameANodeOrAServer) {
    PortMap ports;
    ports.Map(3, "/dev/ttyUSB0");
    ports.Map(4, "tcp:[::1]:7000");
    ports.Map(5, "serial0"); // a relative path stays a path
    const struct {
        const char* text;
        ComTarget::Kind kind;
        const char* name;
        LinkFailure::Kind failure;
    } cases[] = {
        {"3", ComTarget::Path, "/dev/ttyUSB0", LinkFailure::None},
        {"1", ComTarget::Path, "/dev/ttyS0", LinkFailure::None},
        {"4", ComTarget::Network, "tcp:[::1]:7000", LinkFailure::None},
        {"5", ComTarget::Path, "serial0", LinkFailure::None},
        {" /dev/pts/3", ComTarget::Path, "/dev/pts/3", LinkFailure::None},
        {"tcp:receiver-pi:7000", ComTarget::Network, "tcp:receiver-pi:7000", LinkFailure::None},
        {"  tcp:[::1]:7000  ", ComTarget::Network, "tcp:[::1]:7000", LinkFailure::None},
        {"0", ComTarget::Invalid, "", LinkFailure::NoSuchDevice},
        {"-2", ComTarget::Invalid, "", LinkFailure::NoSuchDevice},
        {"tcp:receiver-pi", ComTarget::Invalid, "", LinkFailure::BadAddress},
        {"tcp:::1:7000", ComTarget::Invalid, "", LinkFailure::BadAddress},
        {"2147483648", ComTarget::Invalid, "", LinkFailure::BadAddress},
        // Text that is no number, path or address, and an empty box, say
        // what the box takes rather than opening port 0.
        {"abc", ComTarget::Invalid, "", LinkFailure::BadAddress},
        {"COM3", ComTarget::Invalid, "", LinkFailure::BadAddress},
        {" - 3", ComTarget::Invalid, "", LinkFailure::BadAddress},
        {"", ComTarget::Invalid, "", LinkFailure::NoPortGiven},
        {" \t ", ComTarget::Invalid, "", LinkFailure::NoPortGiven},
        {" +2x", ComTarget::Path, "/dev/ttyS1", LinkFailure::None},
    };
    for (const auto& c : cases) {
        LinkFailure failure;
        const ComTarget target = ResolveComText(c.text, ports, &failure);
        EXPECT_EQ(target.kind, c.kind) << '"' << c.text << '"';
        EXPECT_EQ(TargetName(target), c.name) << '"' << c.text << '"';
        EXPECT_EQ(failure.kind, c.failure) << '"' << c.text << '"';
    }
}

} // namespace
