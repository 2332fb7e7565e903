// --log and --heatmap on the command line: what each option sets, and one
// line for each thing the jobs cannot use.
#include "app/program/commandline.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Every test parses through this, with the same two fixed numbers after the arguments, so the
// cases differ only in their words.
CommandLine Parse(const std::vector<std::string>& args) {
    return ParseCommandLine(args, 468, 478);
}

// The arguments of a command line without quotes, split at spaces.
std::vector<std::string> Words(const std::string& line) {
    // Reading with >> skips runs of spaces, so no empty words appear and an empty line gives no
    // words; a word can't hold a space.
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

} // namespace

// Checks what the log options set, first the defaults with none given, then each option given,
// then the window's triggers and the heatmap job.
TEST(WatchCommandLine, LogOptionsSetTheJob) {
    // The least a log job takes: a directory and a source. The checks after it give the defaults.
    const CommandLine plain = Parse({"--log", "d", "--source", "c.cap"});
    ASSERT_EQ(plain.error, "");
    EXPECT_EQ(plain.mode, CommandLine::Log);
    EXPECT_EQ(plain.log.dir, "d");
    EXPECT_EQ(plain.log.source, "c.cap");
    EXPECT_EQ(plain.log.speed, 1.0) << "the line rate unless told";
    EXPECT_EQ(plain.log.intervalSeconds, 10.0);
    EXPECT_EQ(plain.log.mode, IntervalMode::Mean);
    EXPECT_EQ(plain.log.rotation, LogRotation::Hour);
    EXPECT_TRUE(plain.log.compress);
    EXPECT_FALSE(plain.log.localTime);
    EXPECT_TRUE(plain.log.triggers.empty());

    // Every log option at once. The two triggers use both the spaced and the '=' form.
    const CommandLine full = Parse(
        Words("--log d --source c.cap --speed max --loop --interval 0.5 --interval-mode max "
              "--rotate day --no-compress --local-time --center-frequency 433.92e6 --average 16 "
              "--trigger 433.9:433.95:+10 --trigger=433.93:433.94:60 --trigger-frames 3 "
              "--trigger-record 5:2.5 --on-trigger notify"));
    ASSERT_EQ(full.error, "");
    // With "max" the speed tests false, where the plain job's compared equal to 1.0.
    EXPECT_FALSE(full.log.speed) << "as fast as it decodes";
    EXPECT_TRUE(full.log.loop);
    EXPECT_EQ(full.log.intervalSeconds, 0.5);
    EXPECT_EQ(full.log.mode, IntervalMode::Max);
    EXPECT_EQ(full.log.rotation, LogRotation::Day);
    EXPECT_FALSE(full.log.compress);
    EXPECT_TRUE(full.log.localTime);
    EXPECT_EQ(full.log.centreHz, 433.92e6);
    EXPECT_EQ(full.log.average, 16);
    ASSERT_EQ(full.log.triggers.size(), 2u);
    // Trigger bands are MHz made relative to the centre in kHz: 433.9 MHz less 433.92 MHz is -0.02
    // MHz, that is -20 kHz. The "+10" sets overFloor.
    EXPECT_NEAR(full.log.triggers[0].lowKHz, -20.0, 1e-9) << "MHz around the centre";
    EXPECT_TRUE(full.log.triggers[0].overFloor);
    // The second trigger's level has no '+' and reads as 60. Its text is kept as given after the
    // '='.
    EXPECT_EQ(full.log.triggers[1].level, 60.0);
    EXPECT_EQ(full.log.triggerTexts[1], "433.93:433.94:60");
    EXPECT_EQ(full.log.triggerFrames, 3);
    // "5:2.5" splits into PRE 5 and POST 2.5 seconds.
    EXPECT_EQ(full.log.record, (std::pair{5.0, 2.5}));
    EXPECT_EQ(full.log.onTrigger, "notify");

    // The source is a port number, and --com maps that number 3 to a path.
    const CommandLine com = Parse({"--log", "d", "--source", "3", "--com", "3=/dev/pts/9"});
    ASSERT_EQ(com.error, "");
    EXPECT_EQ(com.log.ports.PathFor(3), "/dev/pts/9") << "COM numbers as the window maps them";

    // The window's triggers, read as the log reads them.
    const CommandLine window = Parse({"--play", "x.cap", "--center-frequency", "433.92e6",
                                      "--trigger", "433.93:433.95:+10", "--trigger-frames", "4"});
    // --play gives the Run mode, yet the triggers still land in the log settings: 433.93 - 433.92
    // = 0.01 MHz, so 10 kHz low and, likewise, 30 kHz high.
    ASSERT_EQ(window.error, "");
    EXPECT_EQ(window.mode, CommandLine::Run);
    ASSERT_EQ(window.log.triggers.size(), 1u);
    EXPECT_NEAR(window.log.triggers[0].lowKHz, 10.0, 1e-9) << "MHz around the centre";
    EXPECT_NEAR(window.log.triggers[0].highKHz, 30.0, 1e-9);
    EXPECT_EQ(window.log.triggerFrames, 4);

    // Words after --heatmap up to the next option are the logs, kept in order; -o names the
    // picture.
    const CommandLine heatmap =
        Parse({"--heatmap", "a.csv.gz", "b.csv", "-o", "day.png", "--colormap", "turbo"});
    ASSERT_EQ(heatmap.error, "");
    EXPECT_EQ(heatmap.mode, CommandLine::Heatmap);
    EXPECT_EQ(heatmap.heatmapLogs, (std::vector<std::string>{"a.csv.gz", "b.csv"}));
    EXPECT_EQ(heatmap.heatmapOut, "day.png");
    EXPECT_EQ(heatmap.display.colorMap, ColorMap::Turbo);
}

// Each rule of the parser has a case whose error names the option and the reason, quoting the bad
// value where there is one.
TEST(WatchCommandLine, RejectsWhatTheJobsCannotUseWithTheReason) {
    const std::vector<std::string> log = {"--log", "d", "--source", "c"};
    // Appends the extra words to a log command that parses cleanly on its own, so each such case
    // fails only because of what it adds.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = log;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // Each case pairs a command line with the exact message the parser must give, so rewording any
    // message means changing its case here too.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--log", "d"}, "--log needs --source FILE, once"},
        {{"--source", "c"}, "--source belongs to --log"},
        {{"--trigger", "1:2:3", "--trigger-record", "1:2"}, "--trigger-record belongs to --log"},
        {{"--dump", "x", "--trigger", "1:2:3"}, "--trigger belongs to the window and --log"},
        {{"--trigger-frames", "2"},
         "--trigger-frames, --trigger-record and --on-trigger need a --trigger"},
        {with({"--dump", "x"}), "--dump has no use with --log"},
        {with({"--range", "0:100"}), "--range has no use with --log"},
        {{"--log", "d", "--source", "-", "--loop"},
         "--loop needs a capture file, not standard input"},
        {with({"--speed", "0"}), "--speed wants max or a number from 0.1 to 1000, not '0'"},
        {with({"--interval", "0.1"}),
         "--interval wants seconds from 0.27 (one frame) to 86400, not '0.1'"},
        {with({"--interval", "1,5"}),
         "--interval wants seconds from 0.27 (one frame) to 86400, not '1,5'"},
        {with({"--interval-mode", "median"}), "--interval-mode wants mean or max, not 'median'"},
        {with({"--rotate", "week"}), "--rotate wants hour, day or none, not 'week'"},
        {with({"--trigger", "20:10:3"}), "--trigger's band wants LOW below HIGH, not '20:10:3'"},
        {with({"--trigger-frames", "2"}),
         "--trigger-frames, --trigger-record and --on-trigger need a --trigger"},
        {with({"--trigger", "1:2:3", "--trigger-frames", "0"}),
         "--trigger-frames wants a whole number from 1 to 1000, not '0'"},
        {with({"--trigger", "1:2:3", "--trigger-record", "601:0"}),
         "--trigger-record wants PRE:POST in seconds, PRE from 0 to 600 and POST from 0 to "
         "86400, not '601:0'"},
        {with({"--trigger", "1:2:3", "--trigger-record", "5"}),
         "--trigger-record wants PRE:POST in seconds, PRE from 0 to 600 and POST from 0 to "
         "86400, not '5'"},
        {with({"--trigger", "1:2:3", "--on-trigger", ""}), "--on-trigger needs a program"},
        {{"--heatmap", "-o", "x.png"}, "--heatmap needs the logs to draw"},
        {{"--heatmap", "a.csv"}, "--heatmap needs -o OUT.png once"},
        {{"--heatmap", "a.csv", "-o", "x.png", "--log", "d"}, "--log has no use with --heatmap"},
        {{"--heatmap", "a.csv", "-o", "x.png", "--colormap", "jet"},
         "--colormap wants one of classic, turbo, viridis, inferno, grey, not 'jet'"},
    };
    // The cases carry no names, so the failure message prints the joined arguments to show which
    // one broke.
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        EXPECT_EQ(Parse(c.args).error, c.error) << joined;
    }
}
