// The page's command lines: a client that may change things runs any
// command; one that may not runs only those that read, and every other line
// is refused before it reaches the program.
#include "fake_target.h"
#include "server/pagecommands.h"

#include <gtest/gtest.h>

namespace {

struct PageCase {
    const char* line;
    bool reads;
};

// Reading commands, changing ones, and lines that only look like a reading
// command or are no command at all.
const PageCase kCases[] = {
    {"f", true},
    {"  f  ", true},
    {"\\get_peaks", true},
    {"\\get_status", true},
    {"\\dump_state", true},
    {"_", true},
    {"F 145000000", false},
    {"AOS", false},
    {"\\set_average 8", false},
    {"\\screenshot x", false},
    {"\\reset", false},
    {"ff", false},
    {"\\get_peaksX", false},
    {"", false},
    {"q", false},
};

TEST(PageCommands, ReadOnlyClientsRunOnlyReadingCommands) {
    for (const PageCase& c : kCases) {
        CFakeTarget target;
        target.centre = 7.0e6;
        const std::string reply = RunPageCommand(target, c.line, false);
        EXPECT_EQ(reply == kReadOnlyReply, !c.reads) << c.line;
        EXPECT_EQ(target.centre, 7.0e6) << c.line;
        EXPECT_EQ(target.recording, false) << c.line;
        EXPECT_EQ(target.average, 0) << c.line;
        EXPECT_TRUE(target.screenshots.empty()) << c.line;
        EXPECT_EQ(target.resets, 0) << c.line;
    }
}

TEST(PageCommands, ClientsThatMayChangeRunEveryCommand) {
    CFakeTarget target;
    EXPECT_EQ(RunPageCommand(target, "F 145000000", true), "RPRT 0\n");
    EXPECT_EQ(target.centre, 145000000.0);
    EXPECT_EQ(RunPageCommand(target, "f", false), "145000000\n");
}

} // namespace
