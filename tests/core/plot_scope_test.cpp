#include "plot/colours.h"
#include "plot/plotarea.h"
#include "plot_canvas.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

using plotcolour::kScopeAxes;
using plotcolour::kScopeDots;
using plotcolour::kScopeGround;

std::set<std::pair<int, int>> RedPixels(const TestCanvas& canvas, int w, int h) {
    std::set<std::pair<int, int>> red;
    for (int y = 0; y < h; ++y)
        for (int x : canvas.Find(y, kScopeDots))
            if (x < w)
                red.insert({x, y});
    return red;
}

// The 2 x 2 dot of a sample whose pixel position is (x, y).
std::set<std::pair<int, int>> Dot(int x, int y) {
    return {{x - 1, y - 1}, {x, y - 1}, {x - 1, y}, {x, y}};
}

TEST(PlotScope, ZeroRingsGiveOneDotWhereTheAxesCross) {
    TestCanvas canvas(120, 90);
    CPlotArea area;
    area.SetLength(1024);
    area.SetRect(CRect{0, 0, 120, 90});
    area.DrawScope(&canvas, 1.0, 1.0);
    EXPECT_EQ(RedPixels(canvas, 120, 90), Dot(60, 45));
    // The axes span the whole view; the dot covers them at the crossing.
    for (int x = 0; x < 120; ++x) {
        if (x != 59 && x != 60) {
            ASSERT_EQ(canvas.GetPixel(x, 45), kScopeAxes) << x;
        }
    }
    for (int y = 0; y < 90; ++y) {
        if (y != 44 && y != 45) {
            ASSERT_EQ(canvas.GetPixel(60, y), kScopeAxes) << y;
        }
    }
    EXPECT_EQ(canvas.GetPixel(0, 0), kScopeGround);
    EXPECT_EQ(canvas.GetPixel(119, 89), kScopeGround);
}

TEST(PlotScope, SamplesTruncateTowardTheCentre) {
    struct Case {
        const char* name;
        int w, h;
        double re, im, gainX, gainY;
        int wantX, wantY;
    } const cases[] = {
        {"0.9 stays on the axis", 100, 100, 0.9, 0.9, 1, 1, 50, 50},
        {"-0.9 stays on the axis", 100, 100, -0.9, -0.9, 1, 1, 50, 50},
        {"-1.5 is one pixel off, not two", 100, 100, -1.5, -1.5, 1, 1, 49, 51},
        {"imaginary axis points up", 100, 100, 0, 10, 1, 1, 50, 40},
        {"odd sizes centre on the lower pixel", 201, 51, 0, 0, 1, 1, 100, 25},
        {"gains scale each axis", 100, 100, 3, 4, 2, 0.5, 56, 48},
        {"below one pixel at a small gain", 100, 100, 9.99, -9.99, 0.1, 0.1, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCanvas canvas(c.w, c.h);
        CPlotArea area;
        area.SetLength(1);
        area.Push(&c.re, &c.im, 1);
        area.SetRect(CRect{0, 0, c.w, c.h});
        area.DrawScope(&canvas, c.gainX, c.gainY);
        EXPECT_EQ(RedPixels(canvas, c.w, c.h), Dot(c.wantX, c.wantY));
    }
}

TEST(PlotScope, OnlyTheRingsLatestSamplesShowAndOnlyInsideTheRect) {
    CPlotArea area;
    area.SetLength(3);
    const double re[4] = {-20, 5, 30, 1000}, im[4] = {0, 0, 0, 1000};
    area.Push(re, im, 4); // ring now 1000, 5, 30 with the oldest at slot 1
    area.SetRect(CRect{10, 20, 110, 80});
    TestCanvas canvas(130, 100);
    area.DrawScope(&canvas, 1.0, 1.0);
    std::set<std::pair<int, int>> want = Dot(10 + 55, 20 + 30);
    want.merge(Dot(10 + 80, 20 + 30));
    EXPECT_EQ(RedPixels(canvas, 130, 100), want);
    // Nothing outside the rectangle changes.
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 130; ++x) {
            if (x < 10 || x >= 110 || y < 20 || y >= 80) {
                ASSERT_EQ(canvas.GetPixel(x, y), kUntouched) << x << "," << y;
            }
        }
    }
}

TEST(PlotScope, ExtremeValuesAndDegenerateRectsAreHarmless) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double re[5] = {kInf, -kInf, std::numeric_limits<double>::quiet_NaN(), 1e300, 0};
    const double im[5] = {0, 1e300, 0, -kInf, std::numeric_limits<double>::quiet_NaN()};
    CPlotArea area;
    area.SetLength(5);
    area.Push(re, im, 5);
    const CRect rects[] = {
        {0, 0, 40, 40}, {0, 0, 0, 0}, {30, 30, 10, 10}, {0, 0, 1, 1}, {0, 0, 8000, 2}};
    for (const CRect& rect : rects) {
        TestCanvas canvas(40, 40);
        area.SetRect(rect);
        area.DrawScope(&canvas, 100.0, 100.0);
    }
    TestCanvas canvas(40, 40);
    area.SetRect(rects[0]);
    area.DrawScope(&canvas, 1.0, 1.0);
    EXPECT_TRUE(RedPixels(canvas, 40, 40).empty()); // none of them has a place on screen

    CPlotArea empty; // no rings yet: ground and cross only
    empty.SetRect(rects[0]);
    empty.DrawScope(&canvas, 1.0, 1.0);
    EXPECT_TRUE(RedPixels(canvas, 40, 40).empty());
    EXPECT_EQ(canvas.GetPixel(20, 20), kScopeAxes);
}

} // namespace
