// Frames gathered into the log's intervals and written as rtl_power rows.
#include "watch/interval_accumulator.h"
#include "watch/power_row.h"
#include "watch_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;

namespace {

const auto kT0 = Utc(2026, 12, 15, 23, 40, 0);

std::vector<IntervalRow> Feed(CIntervalAccumulator& acc, const std::vector<WatchFrame>& frames) {
    std::vector<IntervalRow> rows;
    for (const WatchFrame& frame : frames)
        if (auto row = acc.Add(frame))
            rows.push_back(*row);
    if (auto row = acc.Flush())
        rows.push_back(*row);
    return rows;
}

} // namespace

TEST(PowerInterval, MeanIsOfPowersAndMaxIsOfLevels) {
    WatchFrame a = Frame(kT0 + 1s, 10.0, 3);
    WatchFrame b = Frame(kT0 + 2s, 20.0, 3);
    b.levels[2] = -HUGE_VAL; // a bin without power
    a.levels[2] = -HUGE_VAL;
    CIntervalAccumulator mean(IntervalMode::Mean, 10s);
    const auto meanRows = Feed(mean, {a, b});
    ASSERT_EQ(meanRows.size(), 1u);
    EXPECT_EQ(meanRows[0].samples, 2);
    EXPECT_NEAR(meanRows[0].levels[0], 10.0 * std::log10((10.0 + 100.0) / 2.0), 1e-12);
    EXPECT_EQ(meanRows[0].levels[2], -HUGE_VAL);

    CIntervalAccumulator max(IntervalMode::Max, 10s);
    const auto maxRows = Feed(max, {a, b});
    ASSERT_EQ(maxRows.size(), 1u);
    EXPECT_EQ(maxRows[0].levels[0], 20.0);
}

TEST(PowerInterval, RowsLieOnTheIntervalsAndGapsGiveNoRow) {
    CIntervalAccumulator acc(IntervalMode::Mean, 10s);
    // Two frames in the first interval, one in the second, none in the
    // third, one in the fourth; then the clock steps back; then a new span.
    const auto rows =
        Feed(acc, {Frame(kT0 + 3s, 1), Frame(kT0 + 9999ms, 1), Frame(kT0 + 10s, 1),
                   Frame(kT0 + 35s, 1), Frame(kT0 + 12s, 1), Frame(kT0 + 13s, 1, 1024, 63.476563)});
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<std::pair<WallClock::time_point, long>> expected = {
        {kT0, 2}, {kT0 + 10s, 1}, {kT0 + 30s, 1}, {kT0 + 10s, 1}, {kT0 + 10s, 1}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].start, expected[i].first) << i;
        EXPECT_EQ(rows[i].samples, expected[i].second) << i;
    }
    EXPECT_EQ(rows[4].spanKHz, 63.476563);
}

TEST(PowerRow, WrittenAsRtlPowerWritesIt) {
    IntervalRow row;
    row.start = kT0 + 10s;
    row.spanKHz = 253.90625;
    row.samples = 37;
    row.levels = {12.346, -3.0, 7.0 / 3.0, -HUGE_VAL};
    EXPECT_EQ(FormatPowerRow(row, std::nullopt, false),
              "2026-12-15, 23:40:10, -126953, 126953, 63476.56, 37, 12.35, -3.00, 2.33, -inf\n");
    EXPECT_EQ(FormatPowerRow(row, 433.92e6, false),
              "2026-12-15, 23:40:10, 433793047, 434046953, 63476.56, 37, 12.35, -3.00, 2.33, "
              "-inf\n");
}

TEST(PowerRow, NumbersIgnoreTheLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    IntervalRow row;
    row.start = kT0;
    row.spanKHz = 63.476563;
    row.samples = 1;
    row.levels.assign(1024, 1.5);
    const std::string text = FormatPowerRow(row, std::nullopt, false);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text.substr(0, 60), "2026-12-15, 23:40:00, -31738, 31738, 61.99, 1, 1.50, 1.50, 1");
}
