#include "link/portlist.h"

#include "tests/core/fake_port_tree.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkPortList, ListsPortsWithHardwareBehindThemInNodeOrder) {
    FakePortTree tree;
    const std::vector<SerialPortInfo> ports = ListSerialPorts(tree.Root());
    std::vector<std::string> lines;
    for (const SerialPortInfo& port : ports)
        lines.push_back(DescribePort(port));
    // The phantom ttyS1, the virtual console and the ttyUSB without a node
    // are left out; ttyS10 follows ttyS0 as a number, not as text.
    const std::vector<std::string> expected = {
        "/dev/ttyACM0  2341:0043  Arduino (www.arduino.cc)",
        "/dev/ttyS0",
        "/dev/ttyS10",
        "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 -> /dev/ttyUSB0  "
        "0403:6001  FTDI FT232R USB UART",
    };
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(ports[3].node, "/dev/ttyUSB0");
    EXPECT_EQ(ports[3].product, "FT232R USB UART");
    EXPECT_TRUE(ports[1].usbId.empty());
}

TEST(LinkPortList, NothingFoundIsAnEmptyListNotAFailure) {
    EXPECT_TRUE(ListSerialPorts("/nonexistent-root-for-vantor").empty());
    char pattern[] = "/tmp/vantor-empty-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    EXPECT_TRUE(ListSerialPorts(pattern).empty());
    std::filesystem::remove(pattern);
}

TEST(LinkPortList, FindsTheStableNameOfANode) {
    FakePortTree tree;
    const std::string byId = "/" + std::string(FakePortTree::BY_ID_LINK);
    const struct {
        std::string node;
        std::string expected;
    } cases[] = {
        {"/dev/ttyUSB0", byId}, {byId, byId}, // a by-id name the user typed is its own stable name
        {"/dev/ttyS0", ""},     {"/dev/ttyUSB9", ""}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByIdNameFor(c.node, tree.Root()), c.expected) << c.node;
}

} // namespace
