// Which group, if any, the advice for a refused node may tell the user to
// join: only one whose members may both read and write the node.
#include "link/nodeaccess.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkNodeAccess, OnlyAGroupThatMayReadAndWriteIsNamed) {
    const struct {
        mode_t mode;
        gid_t gid;
        const char* group;
        const char* named;
    } cases[] = {
        {0020660, 20, "dialout", "dialout"}, // Debian's serial ports
        {0020666, 20, "dialout", "dialout"},
        {0020670, 20, "dialout", "dialout"},
        {0020600, 5, "tty", ""},      // the owner alone
        {0020620, 5, "tty", ""},      // a terminal: the group may only write
        {0020640, 20, "dialout", ""}, // read only
        {0020000, 20, "dialout", ""},
        {0020660, 0, "root", ""}, // root's group is never the advice
        {0020660, 1234, "", ""},  // a group without a name
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupGivingAccess(c.mode, c.gid, c.group), c.named)
            << std::oct << c.mode << " " << c.group;
}

} // namespace
