// The remote-control commands against a fake program: each command's reply
// as a client reads it, and what it changed.
#include "fake_target.h"
#include "remote/commands.h"

#include <gtest/gtest.h>

namespace {

CFakeTarget ShowingAFrame() {
    CFakeTarget target;
    target.centre = 433920000.0;
    target.levels = {10.0, 51.44, -3.0, 12.5};
    target.peaks = {{24795.53, 51.44}, {-1200.0, 12.5}};
    target.markers = {{'A', 612, 24795.53, 51.44}, {'B', 100, -100000.0, 3.25}};
    target.floor = 11.25;
    target.status = {"tcp:127.0.0.1:7000", "receiving", 3.75, 500, "rec.cap"};
    return target;
}

struct Case {
    const char* line;
    const char* reply;
};

TEST(RemoteCommands, ReadsAnswerWhatTheProgramShows) {
    const Case cases[] = {
        {"f", "433920000\n"},
        {"m", "IQ\n250000\n"},
        {"l ?", "STRENGTH\n"},
        {"l STRENGTH", "51.4\n"},
        {"l strength", "51.4\n"},
        {"l", "51.4\n"},
        {"l SQL", "RPRT 1\n"},
        {"u ?", "RECORD\n"},
        {"u RECORD", "0\n"},
        {"u MUTE", "RPRT 1\n"},
        {"\\chk_vfo", "0\n"},
        {"v", "VFOA\n"},
        {"V ?", "VFOA\n"},
        {"V VFOA", "RPRT 0\n"},
        {"V VFOB", "RPRT 1\n"},
        {"s", "0\nVFOA\n"},
        {"S 1 VFOB", "RPRT 1\n"},
        {"_", "Vantor 9.9\n"},
        {"\\get_levels", "10.00 51.44 -3.00 12.50\n"},
        {"\\get_peaks", "2\n24795.53 51.44\n-1200.00 12.50\n"},
        {"\\get_markers", "2\nA 612 24795.53 51.44\nB 100 -100000.00 3.25\n"},
        {"\\get_floor", "11.25\n"},
        {"\\get_status", "source=tcp:127.0.0.1:7000\nstate=receiving\nframes_per_second=3.8\n"
                         "bytes_skipped=500\nrecording=rec.cap\n"},
        // Blanks around and between words do not matter; an empty line
        // gets no reply.
        {"  f\t", "433920000\n"},
        {"", ""},
        {"   ", ""},
        // Unknown commands, and letters of rigctl this display has no use for.
        {"xyz", "RPRT 1\n"},
        {"L SQL -50", "RPRT 1\n"},
        {"\\get_freq", "RPRT 1\n"},
        {"\\GET_LEVELS", "RPRT 1\n"},
    };
    for (const Case& c : cases) {
        CFakeTarget target = ShowingAFrame();
        EXPECT_EQ(RunRemoteCommand(target, c.line).text, c.reply) << c.line;
    }
}

TEST(RemoteCommands, BeforeTheFirstFrameReadsOfLevelsFail) {
    const Case cases[] = {
        {"l STRENGTH", "RPRT 1\n"},
        {"\\get_levels", "RPRT 1 no frame yet\n"},
        {"\\get_floor", "RPRT 1 no frame yet\n"},
        {"\\get_peaks", "0\n"},
        {"\\get_markers", "0\n"},
        {"f", "0\n"},
    };
    for (const Case& c : cases) {
        CFakeTarget target;
        EXPECT_EQ(RunRemoteCommand(target, c.line).text, c.reply) << c.line;
    }
    // Levels that are no numbers have no strongest.
    CFakeTarget target;
    target.levels = {NAN, -INFINITY};
    EXPECT_EQ(RunRemoteCommand(target, "l STRENGTH").text, "RPRT 1\n");
}

TEST(RemoteCommands, FrequencyIsSetOnlyFromAPositiveNumber) {
    struct FrequencyCase {
        const char* line;
        bool ok;
        double centre;
    };
    const FrequencyCase cases[] = {
        {"F 433920000", true, 433920000.0},
        {"F 433.92e6", true, 433920000.0},
        {"F 145000000.000000", true, 145000000.0},
        {"F -5", false, 1.0},
        {"F 0", false, 1.0},
        {"F abc", false, 1.0},
        {"F 12abc", false, 1.0},
        {"F", false, 1.0},
        {"F inf", false, 1.0},
        {"F nan", false, 1.0},
        {"F 0x10", false, 1.0},
        {"F 1e400", false, 1.0},
        {"F 1e16", false, 1.0},
        {"F 1,5", false, 1.0},
    };
    for (const FrequencyCase& c : cases) {
        CFakeTarget target;
        target.centre = 1.0;
        EXPECT_EQ(RunRemoteCommand(target, c.line).text, c.ok ? "RPRT 0\n" : "RPRT 1\n") << c.line;
        EXPECT_EQ(target.centre, c.centre) << c.line;
    }
    CFakeTarget target;
    RunRemoteCommand(target, "F 433920000");
    EXPECT_EQ(RunRemoteCommand(target, "f").text, "433920000\n");
    // The program's own refusal reaches the client as gqrx's failure.
    target.refusal = "beyond the limit";
    EXPECT_EQ(RunRemoteCommand(target, "F 145000000").text, "RPRT 1\n");
    EXPECT_EQ(target.centre, 433920000.0);
}

TEST(RemoteCommands, ModeIsTheOneFixedName) {
    const Case cases[] = {
        {"M ?", "IQ\n"},
        {"M IQ", "RPRT 0\n"},
        {"M RAW", "RPRT 0\n"},
        {"M RAW 10000", "RPRT 0\n"},
        {"M USB 2400", "RPRT 1\n"},
        {"M", "RPRT 1\n"},
    };
    for (const Case& c : cases) {
        CFakeTarget target;
        EXPECT_EQ(RunRemoteCommand(target, c.line).text, c.reply) << c.line;
        EXPECT_EQ(RunRemoteCommand(target, "m").text, "IQ\n250000\n") << c.line;
    }
}

TEST(RemoteCommands, RecordingStartsAndStops) {
    CFakeTarget target;
    EXPECT_EQ(RunRemoteCommand(target, "U RECORD 1").text, "RPRT 0\n");
    EXPECT_TRUE(target.recording);
    EXPECT_EQ(RunRemoteCommand(target, "u RECORD").text, "1\n");
    EXPECT_EQ(RunRemoteCommand(target, "U RECORD 0").text, "RPRT 0\n");
    EXPECT_FALSE(target.recording);
    EXPECT_EQ(RunRemoteCommand(target, "AOS").text, "RPRT 0\n");
    EXPECT_TRUE(target.recording);
    EXPECT_EQ(RunRemoteCommand(target, "LOS").text, "RPRT 0\n");
    EXPECT_FALSE(target.recording);

    for (const char* line : {"U RECORD", "U RECORD on", "U MUTE 1", "U"}) {
        EXPECT_EQ(RunRemoteCommand(target, line).text, "RPRT 1\n") << line;
        EXPECT_FALSE(target.recording) << line;
    }
    EXPECT_EQ(RunRemoteCommand(target, "U ?").text, "RECORD\n");

    // A recording that cannot start is a failure, not a success.
    target.refusal = "disk full";
    EXPECT_EQ(RunRemoteCommand(target, "AOS").text, "RPRT 1\n");
    EXPECT_EQ(RunRemoteCommand(target, "U RECORD 1").text, "RPRT 1\n");
    EXPECT_FALSE(target.recording);
}

TEST(RemoteCommands, SettingsTakeOnlyValuesTheWindowTakes) {
    CFakeTarget target;
    EXPECT_EQ(RunRemoteCommand(target, "\\set_average 16").text, "RPRT 0\n");
    EXPECT_EQ(target.average, 16);
    EXPECT_EQ(RunRemoteCommand(target, "\\set_average 0").text, "RPRT 0\n");
    EXPECT_EQ(target.average, 0);
    EXPECT_EQ(RunRemoteCommand(target, "\\set_range -20 80.5").text, "RPRT 0\n");
    EXPECT_EQ(target.range, (LevelRange{-20.0, 80.5}));
    EXPECT_EQ(RunRemoteCommand(target, "\\set_markers 100 612").text, "RPRT 0\n");
    EXPECT_EQ(target.markersSet, (Markers{100, 612}));
    EXPECT_EQ(RunRemoteCommand(target, "\\set_markers 1023").text, "RPRT 0\n");
    EXPECT_EQ(target.markersSet, (Markers{1023, Markers::NONE}));
    EXPECT_EQ(RunRemoteCommand(target, "\\reset").text, "RPRT 0\n");
    EXPECT_EQ(target.resets, 1);

    const char* refused[] = {
        "\\set_average 1",    "\\set_average 1001", "\\set_average -4",    "\\set_average x",
        "\\set_average",      "\\set_average 4 4",  "\\set_range 80 -20",  "\\set_range -20",
        "\\set_range -500 0", "\\set_range a b",    "\\set_range 0 10 20", "\\set_markers",
        "\\set_markers 1024", "\\set_markers -1",   "\\set_markers 1 2 3", "\\set_markers a",
        "\\reset now",
    };
    for (const char* line : refused) {
        CFakeTarget untouched;
        const std::string reply = RunRemoteCommand(untouched, line).text;
        EXPECT_EQ(reply.rfind("RPRT 1 ", 0), 0u) << line << ": " << reply;
        EXPECT_EQ(reply.back(), '\n') << line;
        EXPECT_EQ(untouched.average, 0) << line;
        EXPECT_EQ(untouched.range, LevelRange()) << line;
        EXPECT_FALSE(untouched.markersSet.Any()) << line;
        EXPECT_EQ(untouched.resets, 0) << line;
    }
}

TEST(RemoteCommands, ScreenshotsTakeNamesNeverPaths) {
    CFakeTarget target;
    EXPECT_EQ(RunRemoteCommand(target, "\\screenshot shot.png").text, "RPRT 0\n");
    const char* refused[] = {
        "\\screenshot ../x", "\\screenshot /tmp/x.png", "\\screenshot a/b.png",
        "\\screenshot ..",   "\\screenshot .hidden",    "\\screenshot a\\b",
        "\\screenshot",      "\\screenshot a b",
    };
    for (const char* line : refused)
        EXPECT_EQ(RunRemoteCommand(target, line).text.rfind("RPRT 1 ", 0), 0u) << line;
    EXPECT_EQ(target.screenshots, std::vector<std::string>{"shot.png"});

    // The program's reason reaches the client on the reply's one line.
    target.refusal = "shot.png exists\nalready";
    EXPECT_EQ(RunRemoteCommand(target, "\\screenshot shot.png").text,
              "RPRT 1 shot.png exists already\n");
}

TEST(RemoteCommands, QuitClosesWithoutReply) {
    CFakeTarget target;
    for (const char* line : {"q", "Q", " q "}) {
        const RemoteReply reply = RunRemoteCommand(target, line);
        EXPECT_TRUE(reply.close) << line;
        EXPECT_EQ(reply.text, "") << line;
    }
    EXPECT_FALSE(RunRemoteCommand(target, "qq").close);
}

TEST(RemoteCommands, DumpStateAnnouncesTheStrengthLevelOnly) {
    CFakeTarget target;
    const std::string reply = RunRemoteCommand(target, "\\dump_state").text;
    // hamlib reads the fields line by line; the readable levels come fourth
    // from the end, then the settable levels and the two parameter sets.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < reply.size()) {
        const std::size_t end = reply.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(reply.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "0"); // the protocol version hamlib 4 reads without a "done" line
    EXPECT_EQ(std::stoull(lines[lines.size() - 4], nullptr, 0), 1ull << 30);
    EXPECT_EQ(lines[lines.size() - 3], "0");
}

} // namespace
