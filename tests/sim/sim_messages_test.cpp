// What the simulator says when the capture or the signal it is given cannot
// be used: each cause in its own words, with what would fit.
#include "sim/options.h"
#include "sim/sim_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(SimMessages, AnUnfitCaptureSaysWhy) {
    char pattern[] = "/tmp/vantor-sim-msg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::ofstream(dir + "/empty.cap").close();
    std::ofstream(dir + "/one.cap") << 'x';
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_EQ(write(pipeEnds[1], "xyz", 3), 3);
    const std::string piped = "/proc/self/fd/" + std::to_string(pipeEnds[0]);
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {dir, "cannot read " + dir + ": it is a directory"},
        {dir + "/empty.cap", dir + "/empty.cap is empty"},
        {dir + "/missing.cap", "cannot read " + dir + "/missing.cap: No such file or directory"},
        {piped, piped + " cannot be rewound (a pipe or terminal): give a file"},
        {dir + "/one.cap", ""},
    };
    for (const auto& c : cases) {
        SimOptions options;
        options.replayPath = c.path;
        CSimStream stream(options);
        std::string error;
        EXPECT_EQ(stream.OpenReplay(error), c.error.empty()) << c.path;
        EXPECT_EQ(error, c.error);
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    std::filesystem::remove_all(dir);
}

TEST(SimMessages, AToneOutsideTheSpanGivesTheSpansLimits) {
    const struct {
        std::vector<const char*> args;
        std::string error;
    } cases[] = {
        {{"--tone-khz", "200"}, "--tone-khz 200 lies outside the span (-126.953 to 126.953 kHz)"},
        {{"--narrow", "--tone-khz", "-40:5"},
         "--tone-khz -40 lies outside the span (-31.7383 to 31.7383 kHz, narrow)"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"vantor-sim"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SimOptions options;
        std::string error;
        EXPECT_FALSE(ParseSimOptions(static_cast<int>(argv.size()), argv.data(), options, error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
