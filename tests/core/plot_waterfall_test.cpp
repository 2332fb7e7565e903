#include "plot/plotarea.h"
#include "plot_blocks.h"
#include "plot_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(PlotWaterfall, LevelToColorFollowsTheFiveSegmentRamp) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        COLORREF want;
    } const cases[] = {
        {0.0, 0x000000},
        {0.1, 0x800000}, // n 128: half blue
        {0.2, 0xFF0000}, // n 256: blue
        {255.0 / 1280, 0xFF0000},
        {0.5, 0x7FFF00}, // n 640, r 128: between cyan and green
        {511.0 / 1280, 0xFFFF00},
        {512.0 / 1280, 0xFFFF00}, // segments meet in the same colour
        {0.7, 0x00FF80},          // n 896: between green and yellow
        {0.8, 0x00FFFF},          // n 1024: yellow
        {0.9, 0x007FFF},          // n 1152: between yellow and red
        {1.0, 0x0000FF},
        {5.0, 0x0000FF},
        {1e300, 0x000000}, // beyond an int: black by the rule
        {-0.0001, 0x000000},
        {-1.0, 0x000000},
        {-1e300, 0x000000},
        {std::numeric_limits<double>::quiet_NaN(), 0x000000},
        {kInf, 0x000000},
        {-kInf, 0x000000},
        {2147483647.0 / 1280, 0x0000FF}, // the largest int still converts
        {2147483648.0 / 1280, 0x000000}, // one more does not
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPlotArea::LevelToColor(c.value), c.want) << "value " << c.value;
}

// A waterfall of W x H on a window of the same size at the origin.
struct Waterfall {
    CPlotArea area;
    TestCanvas window;
    Waterfall(int w, int h, const TestBlock& block) : window(w, h) {
        LoadBlock(area, block);
        area.Resize(&window, CRect{0, 0, w, h});
    }
    std::vector<double> Levels() const {
        std::vector<double> levels(1024);
        area.ComputeLevels(1024, levels.data());
        return levels;
    }
};

TEST(PlotWaterfall, NothingHappensWithoutASurface) {
    CPlotArea area;
    LoadBlock(area, TestBlock().AddTone(3));
    area.SetRect(CRect{0, 0, 50, 20});
    TestCanvas window(50, 20);
    area.DrawWaterfall(&window, 1024, BinRange{0, 1024});
    EXPECT_EQ(area.GetRow(), 0);
    for (int y = 0; y < 20; ++y)
        ASSERT_EQ(window.Find(y, kUntouched).size(), 50u) << "row " << y;
}

TEST(PlotWaterfall, EachColumnsPenIsDeselectedBeforeItIsDeleted) {
    Waterfall view(64, 4, TestBlock().AddTone(3));
    const CPen* own = view.area.GetSurfaceDC().GetCurrentPen();
    ASSERT_NE(own, nullptr);
    for (int draw = 0; draw < 2; ++draw) {
        view.area.DrawWaterfall(&view.window, 1024, BinRange{0, 1024});
        // Still the context's own pen, not the last column's, which is gone.
        EXPECT_EQ(view.area.GetSurfaceDC().GetCurrentPen(), own) << "draw " << draw;
    }
}

TEST(PlotWaterfall, ColumnsShowTheirBinsColouredWithTheOffset) {
    const TestBlock block = TestBlock().AddTone(100).AddTone(-37, 0.3);
    for (int offset : {-200, -20, 0, 35, 200}) {
        SCOPED_TRACE(offset);
        Waterfall view(1024, 4, block);
        view.area.SetColorOffset(offset);
        view.area.DrawWaterfall(&view.window, 1024, BinRange{0, 1024});
        const std::vector<double> levels = view.Levels();
        for (int x = 0; x < 1024; ++x)
            ASSERT_EQ(view.window.GetPixel(x, 0),
                      CPlotArea::LevelToColor((offset + levels[x]) / 60.0))
                << "x " << x;
        if (offset == -200) {
            EXPECT_EQ(view.window.Find(0, kBlack).size(), 1024u);
        }
        if (offset == 200) {
            EXPECT_EQ(view.window.GetPixel(612, 0), RGB(255, 0, 0));
        }
    }
}

TEST(PlotWaterfall, ColumnsSpreadTheRangeOverTheWidth) {
    struct Case {
        const char* name;
        int w, first, last;
        std::vector<int> edges; // first pixel of each column, then the end
    } const cases[] = {
        {"ten bins over 800 pixels",
         800,
         500,
         510,
         {0, 80, 160, 240, 320, 400, 480, 560, 640, 720, 800}},
        {"three bins over 10 pixels", 10, 610, 613, {0, 3, 6, 10}},
        {"more bins than pixels", 2, 610, 615, {0, 0, 0, 1, 1, 2}},
    };
    const TestBlock block = TestBlock().AddTone(105).AddTone(112, 0.01);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Waterfall view(c.w, 3, block);
        view.area.DrawWaterfall(&view.window, 1024, BinRange{c.first, c.last});
        const std::vector<double> levels = view.Levels();
        for (int j = 0; j + 1 < static_cast<int>(c.edges.size()); ++j)
            for (int x = c.edges[j]; x < c.edges[j + 1]; ++x)
                ASSERT_EQ(view.window.GetPixel(x, 0),
                          CPlotArea::LevelToColor(levels[c.first + j] / 60.0))
                    << "column " << j << " x " << x;
    }
}

TEST(PlotWaterfall, ZeroRingsDrawBlackLines) {
    Waterfall view(64, 5, TestBlock());
    view.area.SetColorOffset(200);
    view.area.DrawWaterfall(&view.window, 1024, BinRange{0, 1024});
    EXPECT_EQ(view.window.Find(0, kBlack).size(), 64u);
}

// Each call draws one full-width line in a colour of its own (set through
// the offset), so the rows of the view tell which call drew them.
TEST(PlotWaterfall, ScrollsNewestFirst) {
    constexpr int H = 6;
    Waterfall view(4, H, TestBlock().AddTone(0)); // bin 512 at 51.4 dB
    const double level = view.Levels()[512];
    auto colourOf = [&](int call) {
        return CPlotArea::LevelToColor((-50 + 3 * call + level) / 60.0);
    };

    for (int call = 1; call <= 2 * H + 3; ++call) {
        SCOPED_TRACE(testing::Message() << "call " << call);
        view.area.SetColorOffset(-50 + 3 * call);
        const int rowBefore = view.area.GetRow();
        view.area.DrawWaterfall(&view.window, 1024, BinRange{512, 513});
        // The line lands at the row and at its twin one view height lower.
        const int drawnAt = rowBefore;
        EXPECT_EQ(SurfacePixel(view.area.GetSurface(), 1, drawnAt), colourOf(call));
        if (drawnAt < H) {
            EXPECT_EQ(SurfacePixel(view.area.GetSurface(), 1, drawnAt + H), colourOf(call));
        }
        EXPECT_EQ(view.area.GetRow(), drawnAt > 1 ? drawnAt - 1 : H);

        EXPECT_EQ(view.window.GetPixel(0, 0), colourOf(call)); // newest on top
        // Rows below: the calls before, back to the second one; the very
        // first line is gone once the second call has drawn.
        for (int r = 1; r < H && call - r >= 2; ++r)
            EXPECT_EQ(view.window.GetPixel(3, r), colourOf(call - r)) << "row " << r;
    }
}

TEST(PlotWaterfall, AnEmptyRangeStillCopiesAndSteps) {
    Waterfall view(30, 4, TestBlock().AddTone(1));
    for (auto [first, last] : {std::pair{600, 600}, std::pair{700, 650}}) {
        const int row = view.area.GetRow();
        view.area.DrawWaterfall(&view.window, 1024, BinRange{first, last});
        EXPECT_NE(view.area.GetRow(), row);
        EXPECT_TRUE(view.window.Find(0, kUntouched).empty()); // the copy happened
    }
}

// A range reaching outside the levels is kept within them; nothing outside
// the levels array is read (the sanitizer build checks the reads).
TEST(PlotWaterfall, RangesOutsideTheLevelsAreKeptWithin) {
    Waterfall view(64, 4, TestBlock().AddTone(-500));
    const std::pair<int, int> ranges[] = {{-10, 20}, {1000, 1100}, {-5000, 5000}, {2000, 3000}};
    for (auto [first, last] : ranges)
        view.area.DrawWaterfall(&view.window, 1024, BinRange{first, last});
    view.area.DrawWaterfall(&view.window, 0, BinRange{0, 10});
    view.area.DrawWaterfall(&view.window, -4, BinRange{-2, 10});
    // The last two had no levels at all: no columns, but copied and stepped.
    EXPECT_EQ(view.area.GetRow(), 3);
}

// After a resize to a lower height the row may lie below the new surface:
// the lines and the copy's missing rows are clipped until the row has
// counted down into range, one per call.
TEST(PlotWaterfall, ShrinkingBelowTheRowCopiesOnlyWhatExists) {
    Waterfall view(40, 50, TestBlock().AddTone(-510));
    view.area.DrawWaterfall(&view.window, 1024, BinRange{0, 40});
    ASSERT_EQ(view.area.GetRow(), 50);
    view.area.Resize(&view.window, CRect{0, 0, 40, 10}); // surface 40 x 20
    for (int row = 50; row >= 1; --row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        ASSERT_EQ(view.area.GetRow(), row);
        TestCanvas window(40, 10);
        view.area.DrawWaterfall(&window, 1024, BinRange{0, 40});
        if (row >= 20) {
            EXPECT_EQ(window.Find(0, kUntouched).size(), 40u);
        } // nothing to copy
    }
    EXPECT_EQ(view.area.GetRow(), 10);
    TestCanvas window(40, 10);
    view.area.DrawWaterfall(&window, 1024, BinRange{0, 40});
    const std::vector<double> levels = view.Levels();
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(window.GetPixel(x, 0), CPlotArea::LevelToColor(levels[x] / 60.0)) << x;
}

} // namespace
