// Triggers: what a LOW:HIGH:LEVEL means, the K-frame hysteresis, the band and
// the floor, and events.csv's rows.
#include "plot/labels.h"
#include "watch/events_csv.h"
#include "watch/trigger.h"
#include "watch_support.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const auto kT0 = Utc(2026, 12, 15, 23, 40, 0);
constexpr double kWide = 253.90625;

// A frame at 10 dB with `level` at bin `bin`.
WatchFrame Tone(long number, int bin, double level) {
    WatchFrame frame = Frame(kT0 + number * 267ms, 10.0);
    frame.number = number;
    frame.levels[static_cast<std::size_t>(bin)] = level;
    return frame;
}

} // namespace

TEST(TriggerRule, ReadsBandsAndLevels) {
    struct Case {
        std::string text;
        std::optional<double> centre;
        double low, high, level;
        bool overFloor;
    };
    for (const Case& c : std::vector<Case>{
             {"-50:-20:+10", {}, -50, -20, 10, true},
             {"10.5:20:42.5", {}, 10.5, 20, 42.5, false},
             {"-5:5:-3", {}, -5, 5, -3, false},
             {"433.9:433.95:+6", 433.92e6, -20, 30, 6, true},
             {"1e-3:2e-3:0", {}, 0.001, 0.002, 0, false},
         }) {
        TriggerRule rule;
        std::string error;
        ASSERT_TRUE(ParseTrigger(c.text, c.centre, &rule, &error)) << c.text << ": " << error;
        EXPECT_NEAR(rule.lowKHz, c.low, 1e-9) << c.text;
        EXPECT_NEAR(rule.highKHz, c.high, 1e-9) << c.text;
        EXPECT_EQ(rule.level, c.level) << c.text;
        EXPECT_EQ(rule.overFloor, c.overFloor) << c.text;
    }
    for (const std::string bad :
         {"", "1:2", "1:2:3:4", "a:2:3", "1:2:", "20:10:3", "5:5:3", "1:2:+-3", "1:2:++3",
          "1,5:2:3", " 1:2:3", "1:2:inf", "1:2:nan"}) {
        TriggerRule rule;
        std::string error;
        EXPECT_FALSE(ParseTrigger(bad, std::nullopt, &rule, &error)) << bad;
        EXPECT_NE(error.find("--trigger"), std::string::npos) << error;
    }
}

TEST(Trigger, FiresAfterKFramesAtOrAboveAndEndsAfterKBelow) {
    struct Case {
        int k;
        std::string frames; // '1' at or above the level, '0' below
        // Frame numbers (from 1) where it starts and ends, 0 for never.
        long started, ended;
        long first, last, count;
    };
    const std::vector<Case> cases = {
        // One noisy frame never fires; a dip shorter than K never ends it.
        {2, "0100111010000", 6, 11, 5, 9, 5},
        {2, "1010101", 0, 0, 0, 0, 0},
        {1, "0110", 2, 4, 2, 3, 2},
        {3, "1111100011", 3, 8, 1, 5, 5},
    };
    for (const Case& c : cases) {
        TriggerRule rule;
        rule.lowKHz = -10;
        rule.highKHz = 10;
        rule.level = 30;
        CTrigger trigger(rule, c.k);
        long started = 0;
        long ended = 0;
        TriggerEvent event;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const long number = static_cast<long>(i) + 1;
            const auto change = trigger.Feed(Tone(number, 512, c.frames[i] == '1' ? 30.0 : 29.9));
            if (change == CTrigger::Change::Started)
                started = number;
            if (change == CTrigger::Change::Ended) {
                ended = number;
                event = trigger.Event();
            }
        }
        EXPECT_EQ(started, c.started) << c.frames;
        EXPECT_EQ(ended, c.ended) << c.frames;
        if (ended) {
            EXPECT_EQ(event.firstFrame, c.first) << c.frames;
            EXPECT_EQ(event.lastFrame, c.last) << c.frames;
            EXPECT_EQ(event.frames, c.count) << c.frames;
            EXPECT_EQ(event.start, kT0 + c.first * 267ms);
            EXPECT_EQ(event.end, kT0 + c.last * 267ms);
        }
    }
}

TEST(Trigger, WatchesOnlyItsBandAndReportsTheStrongestInIt) {
    TriggerRule rule;
    rule.lowKHz = 20;
    rule.highKHz = 40;
    rule.level = 15;
    rule.overFloor = true; // 15 dB over the floor of 10 dB
    CTrigger trigger(rule, 2);
    // A strong tone outside the band: nothing.
    for (long n = 1; n <= 4; ++n)
        EXPECT_EQ(trigger.Feed(Tone(n, 100, 80.0)), CTrigger::Change::None);
    // In the band (bin 640 is +31.7 kHz), just under and then at the level.
    EXPECT_EQ(trigger.Feed(Tone(5, 640, 24.9)), CTrigger::Change::None);
    EXPECT_EQ(trigger.Feed(Tone(6, 640, 24.9)), CTrigger::Change::None);
    EXPECT_EQ(trigger.Feed(Tone(7, 640, 25.0)), CTrigger::Change::None);
    EXPECT_EQ(trigger.Feed(Tone(8, 600, 31.0)), CTrigger::Change::Started);
    EXPECT_EQ(trigger.Feed(Tone(9, 640, 26.0)), CTrigger::Change::None);
    const auto event = trigger.Finish();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->frames, 3);
    EXPECT_EQ(event->level, 31.0);
    EXPECT_EQ(event->floor, 10.0);
    EXPECT_DOUBLE_EQ(event->strongestKHz, BinToKHz(600, kWide, 1024));
    EXPECT_FALSE(trigger.Finish());
}

TEST(EventsCsv, OneHeaderThenWholeRowsOfEachKind) {
    TempDir dir;
    const std::string path = dir / "events.csv";
    TriggerEvent event;
    event.rule.lowKHz = -20;
    event.rule.highKHz = 30;
    event.start = kT0;
    event.end = kT0 + 1500ms;
    event.frames = 6;
    event.strongestKHz = 12.5;
    event.level = 61.234;
    event.floor = 9.5;
    std::string error;
    {
        auto csv = CEventsCsv::Open(path, &error);
        ASSERT_TRUE(csv) << error;
        ASSERT_TRUE(csv->WriteTrigger(event, 433.92e6, "event-20261215-234000.cap", &error));
    }
    {
        auto csv = CEventsCsv::Open(path, &error);
        ASSERT_TRUE(csv) << error;
        ASSERT_TRUE(csv->WriteTrigger(event, std::nullopt, "", &error));
        ASSERT_TRUE(csv->WriteNote("lost", kT0 + 2s, "read failed: \"EIO\", twice", &error));
    }
    EXPECT_EQ(ReadText(path),
              std::string(CEventsCsv::kHeader) +
                  "trigger,2026-12-15T23:40:00.000000Z,2026-12-15T23:40:01.500000Z,433900000,"
                  "433950000,433932500,61.23,9.50,6,event-20261215-234000.cap\n"
                  "trigger,2026-12-15T23:40:00.000000Z,2026-12-15T23:40:01.500000Z,-20000,30000,"
                  "12500,61.23,9.50,6,\n"
                  "lost,2026-12-15T23:40:02.000000Z,2026-12-15T23:40:02.000000Z,,,,,,,\"read "
                  "failed: \"\"EIO\"\", twice\"\n");
}
