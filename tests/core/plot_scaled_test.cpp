// The views on a screen of scale s: every fixed size of the views scaled by s
// and rounded to whole device pixels, and at a scale of 1 today's figures.
#include "plot/colours.h"
#include "plot/labels.h"
#include "plot/plotarea.h"
#include "plot/plotlayout.h"
#include "plot/viewscale.h"
#include "plot_blocks.h"
#include "plot_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace plotcolour;

constexpr double kWide = 253.90625;
constexpr double kTop = 150.0;

struct Figures {
    int strip, line, font, rise, left, pitch, numberRise, boxHalf, dot;
};

Figures Of(const ViewScale& s) {
    return {s.stripHeight,  s.lineWidth,      s.fontPixels,  s.gridLabelRise, s.peakListLeft,
            s.peakRowPitch, s.peakNumberRise, s.peakBoxHalf, s.dotSize};
}

bool operator==(const Figures& a, const Figures& b) {
    return a.strip == b.strip && a.line == b.line && a.font == b.font && a.rise == b.rise &&
           a.left == b.left && a.pitch == b.pitch && a.numberRise == b.numberRise &&
           a.boxHalf == b.boxHalf && a.dot == b.dot;
}

std::ostream& operator<<(std::ostream& out, const Figures& f) {
    return out << "{" << f.strip << " " << f.line << " " << f.font << " " << f.rise << " " << f.left
               << " " << f.pitch << " " << f.numberRise << " " << f.boxHalf << " " << f.dot << "}";
}

TEST(ViewScale, FiguresAreScaledAndRoundedToDevicePixels) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double s;
        Figures want;
    } const cases[] = {
        {1.0, {40, 1, 13, 20, 20, 18, 22, 5, 2}},
        {1.25, {50, 1, 16, 25, 25, 23, 28, 6, 3}},
        {1.5, {60, 2, 20, 30, 30, 27, 33, 8, 3}},
        {2.0, {80, 2, 26, 40, 40, 36, 44, 10, 4}},
        {3.0, {120, 3, 39, 60, 60, 54, 66, 15, 6}},
        {0.25, {10, 1, 3, 5, 5, 5, 6, 1, 1}}, // never below one pixel
        {0.0, {40, 1, 13, 20, 20, 18, 22, 5, 2}},
        {-2.0, {40, 1, 13, 20, 20, 18, 22, 5, 2}},
        {nan, {40, 1, 13, 20, 20, 18, 22, 5, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Of(ViewScale::ForRatio(c.s)), c.want) << "s = " << c.s;
    EXPECT_EQ(Of(ViewScale()), Of(ViewScale::ForRatio(1.0)));
    EXPECT_EQ(ViewScale::ForRatio(1.5).ratio, 1.5);
}

TEST(ViewScale, LayoutStripFollowsTheScale) {
    const CRect client{0, 0, 936, 956};
    const PlotLayout layout = ComputePlotLayout(client, ViewScale::ForRatio(2.0));
    EXPECT_EQ(layout.spectrum, (CRect{0, 80, 936, 478}));
    EXPECT_EQ(layout.scope, (CRect{697, 80, 936, 319}));
    EXPECT_EQ(layout.waterfall, (CRect{0, 478, 936, 956}));
}

// Beyond three 4K screens each way the views grow no further: they keep the
// client's top left, the rest is left to the window's colour.
TEST(ViewScale, LayoutStopsGrowingAtTheLargestViews) {
    const ViewScale one;
    const struct {
        CRect client;
        PlotLayout want;
    } cases[] = {
        {{0, 0, 11520, 6480},
         {{0, 40, 11520, 3240}, {9900, 40, 11520, 1660}, {0, 3240, 11520, 6480}}},
        {{0, 0, 45000, 45000},
         {{0, 40, 11520, 3240}, {9900, 40, 11520, 1660}, {0, 3240, 11520, 6480}}},
        {{0, 0, 30000, 600}, {{0, 40, 11520, 300}, {11370, 40, 11520, 190}, {0, 300, 11520, 600}}},
        // Taller than four times its width: the scope's square is as wide as
        // the views, so its centre stays in sight.
        {{0, 0, 800, 30000}, {{0, 40, 800, 3240}, {0, 40, 800, 840}, {0, 3240, 800, 6480}}},
    };
    for (const auto& c : cases) {
        const PlotLayout layout = ComputePlotLayout(c.client, one);
        EXPECT_EQ(layout.spectrum, c.want.spectrum) << c.client.right << " x " << c.client.bottom;
        EXPECT_EQ(layout.scope, c.want.scope) << c.client.right << " x " << c.client.bottom;
        EXPECT_EQ(layout.waterfall, c.want.waterfall) << c.client.right << " x " << c.client.bottom;
    }
}

// At the least height every view has a few rows at every scale: the spectrum
// its first peak row above its grid labels, the others more.
TEST(ViewScale, LeastHeightLeavesRowsInEveryView) {
    EXPECT_EQ(MinimumViewsHeight(ViewScale()), 156);
    for (double s : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        const ViewScale scale = ViewScale::ForRatio(s);
        const int h = MinimumViewsHeight(scale);
        const PlotLayout layout = ComputePlotLayout(CRect{0, 0, 1000, h}, scale);
        const int rows = scale.peakRowPitch + scale.gridLabelRise;
        EXPECT_EQ(layout.spectrum.Height(), rows) << s;
        EXPECT_GT(layout.waterfall.Height(), rows) << s;
        EXPECT_GE(layout.scope.Height(), rows) << s;
        EXPECT_EQ(ComputePlotLayout(CRect{0, 0, 1000, h - 1}, scale).spectrum.Height(), rows - 1)
            << s;
    }
}

// One spectrum view of W x H drawn at scale s, with its window.
struct ScaledSpectrum {
    ViewScale scale;
    CPlotArea area;
    TestCanvas window;
    int w, h;
    ScaledSpectrum(double s, int w_, int h_, const TestBlock& block)
        : scale(ViewScale::ForRatio(s)), window(w_, h_), w(w_), h(h_) {
        LoadBlock(area, block);
        area.SetRect(CRect{0, 0, w, h});
        area.DrawSpectrum(&window, 1024, kWide, BinRange{0, 1023}, -100, kTop, scale);
    }
    // The rows 0 .. limit-1 that hold a pixel of `colour`.
    std::vector<int> RowsWith(COLORREF colour, int limit) const {
        std::vector<int> rows;
        for (int y = 0; y < limit; ++y)
            if (!window.Find(y, colour).empty())
                rows.push_back(y);
        return rows;
    }
    std::set<std::pair<int, int>> PixelsOf(COLORREF colour) const {
        std::set<std::pair<int, int>> found;
        for (int y = 0; y < h; ++y)
            for (int x : window.Find(y, colour))
                found.insert({x, y});
        return found;
    }
};

// The grid rule at W device pixels, each line lineWidth wide to its right.
std::vector<int> GridColumns(int W, int lineWidth) {
    const double fLo = BinToKHz(0, kWide, 1024);
    const double fHi = BinToKHz(1023, kWide, 1024);
    std::vector<int> columns;
    for (int f = -200; f <= 190; f += 10) {
        if (f < fLo || f > fHi)
            continue;
        const int x = static_cast<int>(W * (f - fLo) / (fHi - fLo));
        for (int k = 0; k < lineWidth; ++k)
            columns.push_back(x + k);
    }
    return columns;
}

TEST(PlotScaled, GridAndBottomLineAreWhereTheScaledRulePutsThem) {
    for (double s : {1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << "s = " << s);
        const int W = static_cast<int>(468 * s);
        const int H = static_cast<int>(200 * s);
        ScaledSpectrum view(s, W, H, TestBlock()); // zero rings: grid and ground only
        const int line = view.scale.lineWidth;
        EXPECT_EQ(view.window.Find(H / 2, kGrid), GridColumns(W, line));
        // The bottom line fills the last lineWidth rows; the row above is
        // ground between the grid lines.
        for (int y = H - line; y < H; ++y)
            EXPECT_EQ(view.window.Find(y, kGrid).size(), static_cast<size_t>(W)) << "row " << y;
        EXPECT_EQ(view.window.GetPixel(1, H - line - 1), kSpectrumGround);
        // Every grid label hangs from the scaled rise above the bottom edge.
        for (int x : GridColumns(W, 1))
            EXPECT_EQ(view.window.GetPixel(x + line, H - view.scale.gridLabelRise), kTextBackground)
                << "label at " << x;
    }
}

// The rows of the peak list's first row that hold fully covered glyph pixels.
int InkHeight(const ScaledSpectrum& view) {
    const std::vector<int> rows = view.RowsWith(kText, view.scale.peakRowPitch);
    return rows.empty() ? 0 : rows.back() - rows.front() + 1;
}

TEST(PlotScaled, PeakListAndBoxesDoubleAtTwice) {
    const TestBlock tone = TestBlock().AddTone(100);
    ScaledSpectrum one(1.0, 468, 200, tone);
    ScaledSpectrum two(2.0, 936, 400, tone);

    const int inkOne = InkHeight(one);
    ASSERT_GT(inkOne, 6);
    EXPECT_NEAR(InkHeight(two), 2 * inkOne, 2) << "the text is twice as tall";
    EXPECT_EQ(two.window.GetPixel(two.scale.peakListLeft, 0), kTextBackground);
    EXPECT_NE(two.window.GetPixel(two.scale.peakListLeft - 1, 0), kTextBackground);

    // The strongest peak's box: centred on the peak's point by the rule at
    // the device size, twice the size, with a frame twice as wide.
    std::vector<double> levels(1024);
    one.area.ComputeLevels(1024, levels.data());
    const int p = 612;
    for (const ScaledSpectrum* view : {&one, &two}) {
        const int x = static_cast<int>(p * (static_cast<double>(view->w) / 1023));
        const int y = view->h - static_cast<int>(levels[p] / kTop * view->h);
        const int half = view->scale.peakBoxHalf;
        const int line = view->scale.lineWidth;
        std::set<std::pair<int, int>> frame;
        for (int by = y - half; by < y + half; ++by)
            for (int bx = x - half; bx < x + half; ++bx) {
                const bool inside = bx >= x - half + line && bx < x + half - line &&
                                    by >= y - half + line && by < y + half - line;
                if (!inside)
                    frame.insert({bx, by});
            }
        EXPECT_EQ(view->PixelsOf(kPeakBox), frame) << "s = " << view->scale.ratio;
        // Its number stands the scaled rise above the box's centre.
        EXPECT_EQ(view->window.GetPixel(x, y - view->scale.peakNumberRise), kTextBackground);
    }
    EXPECT_EQ(two.PixelsOf(kPeakBox).size(), 2 * 2 * one.PixelsOf(kPeakBox).size());
}

TEST(PlotScaled, ScopeDotsAxesAndOffsetsScale) {
    struct Case {
        double s;
        int dot;
    } const cases[] = {{1.0, 2}, {1.5, 3}, {2.0, 4}, {3.0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "s = " << c.s);
        const ViewScale scale = ViewScale::ForRatio(c.s);
        const int side = static_cast<int>(120 * c.s);
        CPlotArea area;
        area.SetLength(1);
        const double re = 10.0, im = -5.0;
        area.Push(&re, &im, 1);
        area.SetRect(CRect{0, 0, side, side});
        TestCanvas canvas(side, side);
        area.DrawScope(&canvas, 2.0, 2.0, scale);

        // Axes lineWidth wide, right of and below the centre.
        const int centre = side / 2;
        for (int k = 0; k < side; k += 7) {
            for (int w = 0; w < scale.lineWidth; ++w) {
                EXPECT_EQ(canvas.GetPixel(k, centre + w), kScopeAxes) << k;
                EXPECT_EQ(canvas.GetPixel(centre + w, k), kScopeAxes) << k;
            }
            if (k < centre || k >= centre + scale.lineWidth) {
                EXPECT_EQ(canvas.GetPixel(k, centre - 1), kScopeGround) << k;
            }
        }
        // The dot: (10, -5) at gain 2 lies 20 logical pixels right and 10
        // below the centre; solid red, c.dot pixels across.
        const int x = centre + static_cast<int>(20 * c.s);
        const int y = centre + static_cast<int>(10 * c.s);
        const int from = c.dot / 2;
        std::set<std::pair<int, int>> red;
        for (int row = 0; row < side; ++row)
            for (int col : canvas.Find(row, kScopeDots))
                red.insert({col, row});
        ASSERT_FALSE(red.empty());
        EXPECT_EQ(red.begin()->first, x - from); // leftmost column
        EXPECT_EQ(red.rbegin()->first, x - from + c.dot - 1);
        for (int k = 0; k < c.dot; ++k) {
            EXPECT_TRUE(red.count({x - from + k, y})) << "middle row, column " << k;
            EXPECT_TRUE(red.count({x, y - from + k})) << "middle column, row " << k;
        }
        EXPECT_EQ(canvas.Find(y, RGB(255, 255, 255)).size(), 0u) << "no hollow dot";
    }
}

TEST(PlotScaled, WaterfallLinesAreLineWidthRowsHigh) {
    const TestBlock quiet = TestBlock().AddTone(0, 0.001);
    const TestBlock loud = TestBlock().AddTone(0, 1000.0);
    for (double s : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << "s = " << s);
        const ViewScale scale = ViewScale::ForRatio(s);
        const int W = 64, H = 30;
        CPlotArea area;
        TestCanvas window(W, H);
        LoadBlock(area, quiet);
        area.Resize(&window, CRect{0, 0, W, H});
        for (int i = 0; i < 3; ++i)
            area.DrawWaterfall(&window, 1024, BinRange{0, 1024}, scale);
        const COLORREF old = window.GetPixel(W / 2, 0);
        loud.PushInto(area);
        area.DrawWaterfall(&window, 1024, BinRange{0, 1024}, scale);
        const COLORREF fresh = window.GetPixel(W / 2, 0);
        ASSERT_NE(fresh, old);
        for (int y = 0; y < scale.lineWidth; ++y)
            EXPECT_EQ(window.GetPixel(W / 2, y), fresh) << "row " << y;
        for (int y = scale.lineWidth; y < 3 * scale.lineWidth; ++y)
            EXPECT_EQ(window.GetPixel(W / 2, y), old) << "row " << y;
    }
}

} // namespace
