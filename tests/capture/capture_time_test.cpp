/*
 * Tests ParseCaptureTime's two kinds of bound. The first is a time into a capture, given as
 * seconds, M:SS or H:MM:SS with an optional fraction. The second is a recorded time: a date and
 * time that is local unless it ends in Z or a ±HH:MM offset. The fixture fixes the zone through TZ
 * before each test, so that local forms convert the same way everywhere. Every refused text must
 * come with a non-empty reason on one line.
 */
#include "capture/capturetime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

// The zone the local forms are read in: nine hours east of UTC, so that a
// local time read as UTC (or the other way round) is nine hours out.
class CaptureTimeTest : public ::testing::Test {
protected:
    // In POSIX TZ the sign is inverted, so "JST-9" is nine hours east. tzset makes the C library's
    // local-time conversions see the new value.
    void SetUp() override {
        setenv("TZ", "JST-9", 1);
        tzset();
    }
};

system_clock::time_point Utc(std::int64_t sinceEpoch) {
    return system_clock::time_point(seconds(sinceEpoch));
}

// 2026-12-15T00:00:00Z
constexpr std::int64_t kDay = 1797292800;

TEST_F(CaptureTimeTest, IntoCaptureForms) {
    // The first field is not capped: "90" is 90 s, "100:00" is 6000 s and "25:00:00" is 90000 s,
    // while 1:23:45 is 3600 + 23 * 60 + 45 = 5025 s.
    const struct {
        const char* text;
        double seconds;
    } cases[] = {
        {"45", 45},          {"0", 0},
        {"90", 90},          {"23:45", 23 * 60 + 45},
        {"1:23:45", 5025},   {"1:23:45.5", 5025.5},
        {"45.25", 45.25},    {"0:00:00", 0},
        {"25:00:00", 90000}, {"100:00", 6000},
        {"00:59", 59},       {"7.125", 7.125},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto time = ParseCaptureTime(c.text, &error);
        ASSERT_TRUE(time) << c.text << ": " << error;
        EXPECT_EQ(time->kind, CaptureTime::Kind::IntoCapture) << c.text;
        EXPECT_DOUBLE_EQ(time->seconds, c.seconds) << c.text;
    }
}

TEST_F(CaptureTimeTest, RecordedForms) {
    // 22:42 at -04:30 is 22:42 + 4:30 = 03:12 UTC on the next day. Lowercase t and z are accepted.
    // 09:00 local on the epoch's day is the epoch itself in this zone.
    const struct {
        const char* text;
        system_clock::time_point when;
    } cases[] = {
        // Local: JST is UTC+9, so 03:12 on the 15th is 18:12 UTC on the 14th.
        {"2026-12-15 03:12:00", Utc(kDay - 86400 + 18 * 3600 + 12 * 60)},
        {"2026-12-15T03:12:00Z", Utc(kDay + 3 * 3600 + 12 * 60)},
        {"2026-12-15t03:12:00z", Utc(kDay + 3 * 3600 + 12 * 60)},
        {"2026-12-15 03:12:00Z", Utc(kDay + 3 * 3600 + 12 * 60)},
        {"2026-12-15T12:12:00+09:00", Utc(kDay + 3 * 3600 + 12 * 60)},
        {"2026-12-14T22:42:00-04:30", Utc(kDay + 3 * 3600 + 12 * 60)},
        {"2026-12-15T03:12:00.5Z", Utc(kDay + 3 * 3600 + 12 * 60) + std::chrono::milliseconds(500)},
        {"2026-12-15T03:12:00.123456Z",
         Utc(kDay + 3 * 3600 + 12 * 60) + std::chrono::microseconds(123456)},
        {"1970-01-01T00:00:00Z", Utc(0)},
        {"1970-01-01 09:00:00", Utc(0)},
        {"2028-02-29T00:00:00Z", Utc(1835395200)},
        {"2261-12-31T23:59:59Z", Utc(9214646399)},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto time = ParseCaptureTime(c.text, &error);
        ASSERT_TRUE(time) << c.text << ": " << error;
        EXPECT_EQ(time->kind, CaptureTime::Kind::Recorded) << c.text;
        EXPECT_EQ(time->when, c.when) << c.text;
    }
}

// The refused texts include signs, exponents, a point with no digits after it, day or time fields
// out of range, days a non-leap year lacks, years before the epoch or from 2262 on, a T form
// without a zone, offsets not written as ±HH:MM, and any trailing text.
TEST_F(CaptureTimeTest, RefusesWithOneLineReason) {
    const char* cases[] = {
        "",
        " 45",
        "45 ",
        "45s",
        "-5",
        "+5",
        "1:61:00",
        "1:23:60",
        "1:2:3",
        "1:23:45:00",
        "1:",
        ":45",
        "45.",
        "1,5",
        "1e3",
        "nan",
        "1234567890",
        "2026-12-15 25:00:00",
        "2026-12-15 03:60:00",
        "2026-12-15 03:12:60",
        "2026-13-01 00:00:00",
        "2026-02-29 00:00:00",
        "2026-12-00 00:00:00",
        "1969-12-31T23:59:59Z",
        "10000-01-01T00:00:00Z",
        "2262-01-01T00:00:00Z",
        "9999-12-31T23:59:59Z",
        "2026-12-15",
        "2026-12-15 03:12",
        "2026-12-15T03:12:00",
        "2026-12-15T03:12:00+9:00",
        "2026-12-15T03:12:00+0900",
        "2026-12-15T03:12:00+24:00",
        "2026-12-15T03:12:00Z junk",
        "2026-12-15 03:12:00 ",
        "2026/12/15 03:12:00",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(ParseCaptureTime(text, &error)) << '"' << text << '"';
        EXPECT_FALSE(error.empty()) << '"' << text << '"';
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // The reason is optional to take.
    EXPECT_FALSE(ParseCaptureTime("1:61:00", nullptr));
}

// A local time the zone skips when its clocks go forward names no instant.
TEST_F(CaptureTimeTest, LocalTimeTheZoneSkipsIsRefused) {
    // Under this rule clocks jump from 02:00 to 03:00 on the last Sunday of March. Local 02:30
    // that day does not exist, and the second before the jump and the first second after it are
    // one real second apart.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    std::string error;
    EXPECT_FALSE(ParseCaptureTime("2026-03-29 02:30:00", &error));
    EXPECT_FALSE(error.empty());
    const auto before = ParseCaptureTime("2026-03-29 01:59:59", &error);
    ASSERT_TRUE(before) << error;
    const auto after = ParseCaptureTime("2026-03-29 03:00:00", &error);
    ASSERT_TRUE(after) << error;
    EXPECT_EQ(after->when - before->when, seconds(1));
}

} // namespace
