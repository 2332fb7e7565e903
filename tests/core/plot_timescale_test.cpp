#include "plot/colours.h"
#include "plot/plotarea.h"
#include "plot/timescale.h"
#include "plot_canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kBins = CWaterfallHistory::kLevelsPerLine;

// Local time is read in a zone of the test's choosing; the caller's own is
// put back afterwards.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* own = std::getenv("TZ"))
            m_own = own;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (m_own.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_own.c_str(), 1);
        tzset();
    }

private:
    std::string m_own;
};

// 2026-12-15 12:00:00 UTC.
constexpr std::int64_t kNoonMs = 1797336000000;

TEST(PlotTimeScale, LabelsReadAsLocalClockTimesOrOffsets) {
    const TimeZone utc("UTC");
    struct Case {
        LineTime time;
        const char* want;
    } const cases[] = {
        {{LineTime::Kind::Clock, kNoonMs}, "12:00:00"},
        {{LineTime::Kind::Clock, kNoonMs + 3 * 3600000 + 25 * 60000 + 7999}, "15:25:07"},
        {{LineTime::Kind::Clock, -1}, "23:59:59"}, // never later than it is
        {{LineTime::Kind::Offset, 90000}, "+00:01:30"},
        {{LineTime::Kind::Offset, 999}, "+00:00:00"},
        {{LineTime::Kind::Offset, 100LL * 3600000 + 61000}, "+100:01:01"},
        {{LineTime::Kind::Offset, -5000}, "-00:00:05"},
        {{LineTime::Kind::Unknown, kNoonMs}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLineTime(c.time), c.want) << c.time.ms;
    // The extremes read as any other time: 2^63 ms is 9223372036854775 s,
    // 2562047788015 hours, 12 minutes and 55 seconds, and that many seconds
    // after 1970 is 07:12:55 in the day (the year, some 292 million, still
    // fits the calendar's int).
    EXPECT_EQ(FormatLineTime({LineTime::Kind::Offset, std::numeric_limits<std::int64_t>::min()}),
              "-2562047788015:12:55");
    EXPECT_EQ(FormatLineTime({LineTime::Kind::Clock, std::numeric_limits<std::int64_t>::max()}),
              "07:12:55");

    const TimeZone tokyo("JST-9");
    EXPECT_EQ(FormatLineTime({LineTime::Kind::Clock, kNoonMs}), "21:00:00");
}

// Lines at 3.7 a second from noon, one every 270 ms.
CWaterfallHistory LinesFromNoon(int count, int capacity) {
    CWaterfallHistory history(capacity);
    const std::vector<double> levels(kBins, 20.0);
    for (int k = 0; k < count; ++k)
        history.Add(levels.data(), kBins, LineColouring{}, FULL_RANGE,
                    LineTime{LineTime::Kind::Clock, kNoonMs + 270LL * k});
    return history;
}

TEST(PlotTimeScale, MarksLieOnEveryFewLinesAndMoveDownWithThem) {
    const TimeZone utc("UTC");
    struct Case {
        double ratio;
        int lines, viewHeight;
        std::vector<TimeMark> want;
    } const cases[] = {
        // 64 lines a mark: lines 256, 192 and 128 (ages 43, 107, 171).
        {1.0, 300, 200, {{43, "12:01:09"}, {107, "12:00:51"}, {171, "12:00:34"}}},
        // One line more: each mark one row lower.
        {1.0, 301, 200, {{44, "12:01:09"}, {108, "12:00:51"}, {172, "12:00:34"}}},
        // Two rows a line, still 64 lines apart.
        {2.0, 300, 200, {{86, "12:01:09"}}},
        // Two rows a line at 150 %: 48 lines, 96 rows apart.
        {1.5, 300, 200, {{22, "12:01:17"}, {118, "12:01:04"}}},
        // The very first line gets no mark, nor do lines below the view.
        {1.0, 64, 200, {}},
        {1.0, 65, 200, {{0, "12:00:17"}}},
        {1.0, 300, 43, {}},
        {1.0, 300, 44, {{43, "12:01:09"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio << " " << c.lines << " " << c.viewHeight);
        const ViewScale scale = ViewScale::ForRatio(c.ratio);
        const CWaterfallHistory history = LinesFromNoon(c.lines, 1000);
        const std::vector<TimeMark> marks = TimeScaleMarks(history, c.viewHeight, scale);
        ASSERT_EQ(marks.size(), c.want.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            EXPECT_EQ(marks[i].row, c.want[i].row) << i;
            EXPECT_EQ(marks[i].label, c.want[i].label) << i;
        }
    }
}

TEST(PlotTimeScale, MarksStayApartAtEveryScale) {
    for (const double ratio : {0.5, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0}) {
        SCOPED_TRACE(ratio);
        const ViewScale scale = ViewScale::ForRatio(ratio);
        const int pitch = LinesPerMark(scale) * scale.lineWidth;
        EXPECT_GE(pitch, 50 * ratio);
        EXPECT_LE(pitch, 100 * ratio);
        CSurfaceDC dc(1, 1);
        dc.SetFontPixelSize(scale.fontPixels);
        EXPECT_GT(pitch, 2 * dc.GetTextExtent("00:00:00").cy);
    }
}

TEST(PlotTimeScale, LinesOfUnknownTimeGetNoMark) {
    CWaterfallHistory history(300);
    const std::vector<double> levels(kBins, 20.0);
    for (int k = 0; k < 200; ++k)
        history.Add(levels.data(), kBins, LineColouring{}, FULL_RANGE,
                    k == 128 ? LineTime{} : LineTime{LineTime::Kind::Offset, 1000LL * k});
    const std::vector<TimeMark> marks = TimeScaleMarks(history, 300, ViewScale());
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].label, "+00:03:12");
    EXPECT_EQ(marks[1].label, "+00:01:04");
}

// Where a line's time goes back from the line before it (a looping capture
// begun again), that line gets a mark and the count goes on from it; the
// mark just below it is left out when their labels would meet. Each line's
// time is its number of seconds into its pass.
TEST(PlotTimeScale, MarksCountAgainFromWhereTimeWentBack) {
    struct Case {
        const char* what;
        int lines, restart, capacity;
        bool back;
        std::vector<TimeMark> want;
    } const cases[] = {
        {"the marks of the first pass stay",
         150,
         100,
         1000,
         true,
         {{49, "+00:00:00"}, {85, "+00:01:04"}}},
        {"a line of the first pass too near is left out",
         150,
         70,
         1000,
         true,
         {{15, "+00:01:04"}, {79, "+00:00:00"}}},
        {"the count stays once that line has left", 200, 100, 60, true, {{35, "+00:01:04"}}},
        {"time going forward starts nothing",
         150,
         100,
         1000,
         false,
         {{21, "+00:03:48"}, {85, "+00:01:04"}}},
    };
    const std::vector<double> levels(kBins, 20.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWaterfallHistory history(c.capacity);
        for (int k = 0; k < c.lines; ++k) {
            const int second = k < c.restart ? k : c.back ? k - c.restart : k + 100;
            history.Add(levels.data(), kBins, LineColouring{}, FULL_RANGE,
                        LineTime{LineTime::Kind::Offset, 1000LL * second});
        }
        const std::vector<TimeMark> marks = TimeScaleMarks(history, 200, ViewScale());
        ASSERT_EQ(marks.size(), c.want.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            EXPECT_EQ(marks[i].row, c.want[i].row) << i;
            EXPECT_EQ(marks[i].label, c.want[i].label) << i;
        }
    }
}

// Through the surface's wrap-around, each mark lies on the row that shows
// its line: every line is drawn in a grey of its own, and each line's time
// is its number of seconds.
TEST(PlotTimeScale, MarksFollowTheirLinesThroughTheSurface) {
    for (const int lineWidth : {1, 2}) {
        SCOPED_TRACE(lineWidth);
        constexpr int W = 8, H = 70;
        CPlotArea area;
        TestCanvas window(W, H);
        area.Resize(&window, CRect{0, 0, W, H});
        ViewScale scale;
        scale.lineWidth = lineWidth;
        CWaterfallHistory history(CWaterfallHistory::LinesFor(H, lineWidth));
        auto greyOf = [](int k) { return 0.25 * (k % 230); }; // 0.234 dB a grey
        for (int k = 0; k < 4 * H; ++k) {
            const std::vector<double> levels(kBins, greyOf(k));
            history.Add(levels.data(), kBins, LineColouring{0, ColorMap::Grey}, BinRange{0, kBins},
                        LineTime{LineTime::Kind::Offset, 1000LL * k});
            area.DrawWaterfallLevels(&window, levels.data(), kBins, BinRange{0, kBins}, scale,
                                     ColorMap::Grey);
            const std::vector<TimeMark> marks = TimeScaleMarks(history, H, scale);
            for (const TimeMark& mark : marks) {
                const int line =
                    std::stoi(mark.label.substr(7)) + 60 * std::stoi(mark.label.substr(4, 2));
                ASSERT_EQ(window.GetPixel(W / 2, mark.row),
                          MapToColor(ColorMap::Grey, greyOf(line) / 60.0))
                    << "after line " << k << ", mark " << mark.label;
                ASSERT_EQ(line % LinesPerMark(scale), 0);
            }
            if (k >= LinesPerMark(scale) + H / lineWidth) {
                ASSERT_FALSE(marks.empty()) << k;
            }
        }
    }
}

TEST(PlotTimeScale, DrawsTicksAndLabelsOnlyWithinTheView) {
    const ViewScale scale = ViewScale::ForRatio(2.0);
    const CRect view{10, 20, 210, 220};
    TestCanvas window(240, 260);
    CBrush bright;
    bright.CreateSolidBrush(RGB(255, 255, 0));
    window.FillRect(&view, &bright);
    bright.DeleteObject();
    // One mark cut by the view's top edge, one inside, one cut by the bottom.
    const std::vector<TimeMark> marks = {{2, "12:00:00"}, {100, "12:01:00"}, {198, "12:02:00"}};
    CTimeScale timeScale;
    timeScale.Draw(&window, view, marks, scale);

    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 240; ++x)
            if (!view.PtInRect(CPoint{x, y})) {
                ASSERT_EQ(window.GetPixel(x, y), kUntouched) << x << "," << y;
            }
    for (const TimeMark& mark : marks) {
        const int y = view.top + mark.row;
        for (int x = view.left; x < view.left + scale.timeTickLength; ++x)
            for (int row = y; row < y + scale.lineWidth; ++row)
                EXPECT_EQ(window.GetPixel(x, row), plotcolour::kText) << mark.label;
    }
    // The middle label stands on the text background, with text in it, and
    // the view beside it is untouched.
    int text = 0, ground = 0;
    for (int y = view.top + 100 - 10; y < view.top + 100 + 10; ++y)
        for (int x = view.left + scale.timeLabelLeft; x < view.left + 100; ++x) {
            const COLORREF c = window.GetPixel(x, y);
            text += c == plotcolour::kText;
            ground += c == plotcolour::kTextBackground;
        }
    EXPECT_GT(text, 50);
    EXPECT_GT(ground, 500);
    EXPECT_EQ(window.GetPixel(view.right - 1, view.top + 100), RGB(255, 255, 0));

    // Labels kept from the paint before, at new rows, and new ones, look as
    // freshly drawn ones do.
    const std::vector<TimeMark> moved = {{30, "12:00:00"}, {70, "12:03:00"}, {150, "12:01:00"}};
    TestCanvas again(240, 260), fresh(240, 260);
    timeScale.Draw(&again, view, moved, scale);
    CTimeScale().Draw(&fresh, view, moved, scale);
    for (int y = 0; y < 260; ++y)
        ASSERT_EQ(again.Row(y), fresh.Row(y)) << "row " << y;
}

// The rows a label covers are the ones its reach names, at every scale: the
// window repaints no more than these when the waterfall moves down a line.
TEST(PlotTimeScale, LabelsCoverExactlyTheirReach) {
    for (const double ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        const ViewScale scale = ViewScale::ForRatio(ratio);
        const CRect view{0, 0, 300, 300};
        constexpr int kRow = 150;
        TestCanvas window(300, 300);
        CTimeScale().Draw(&window, view, {{kRow, "+00:01:30"}}, scale);
        int first = -1, last = -1;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                if (window.GetPixel(x, y) != kUntouched) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
        const TimeLabelReach reach = TimeLabelReachAt(scale);
        EXPECT_EQ(first, kRow - reach.above);
        EXPECT_EQ(last, kRow + reach.below - 1);
    }
}

} // namespace
