#include "gdi/dc.h"
#include "plot/plotarea.h"

#include <gtest/gtest.h>

#include <limits>
#include <new>
#include <numeric>
#include <vector>

namespace {

std::vector<double> Ring(const double* ring, int length) {
    return std::vector<double>(ring, ring + length);
}

TEST(PlotArea, StartsEmptyWithoutSurface) {
    CPlotArea area;
    EXPECT_EQ(area.GetRect(), (CRect{0, 0, 0, 0}));
    EXPECT_EQ(area.GetReal(), nullptr);
    EXPECT_EQ(area.GetImag(), nullptr);
    EXPECT_EQ(area.GetWriteIndex(), 0);
    EXPECT_EQ(area.GetLength(), 0);
    EXPECT_EQ(area.GetColorOffset(), 0);
    EXPECT_EQ(area.GetRow(), 0);
    EXPECT_FALSE(area.HasSurface());
}

TEST(PlotArea, SetLengthGivesZeroedRingsAndDiscardsHistory) {
    CPlotArea area;
    area.SetLength(8);
    EXPECT_EQ(area.GetLength(), 8);
    EXPECT_EQ(Ring(area.GetReal(), 8), std::vector<double>(8, 0.0));
    EXPECT_EQ(Ring(area.GetImag(), 8), std::vector<double>(8, 0.0));

    const double re[3] = {1, 2, 3}, im[3] = {4, 5, 6};
    area.Push(re, im, 3);
    area.SetLength(5);
    EXPECT_EQ(area.GetLength(), 5);
    EXPECT_EQ(area.GetWriteIndex(), 0);
    EXPECT_EQ(Ring(area.GetReal(), 5), std::vector<double>(5, 0.0));
    EXPECT_EQ(Ring(area.GetImag(), 5), std::vector<double>(5, 0.0));
}

TEST(PlotArea, RingsAreKeptWhenANewLengthCannotBeAllocated) {
    CPlotArea area;
    area.SetLength(8);
    const double re[3] = {1, 2, 3}, im[3] = {4, 5, 6};
    area.Push(re, im, 3);
    const double* real = area.GetReal();
    const double* imag = area.GetImag();
    // No allocation can have a negative length: it is refused before any
    // memory is asked for.
    EXPECT_THROW(area.SetLength(-1), std::bad_alloc);
    EXPECT_EQ(area.GetLength(), 8);
    EXPECT_EQ(area.GetWriteIndex(), 3);
    ASSERT_EQ(area.GetReal(), real);
    ASSERT_EQ(area.GetImag(), imag);
    EXPECT_EQ(Ring(area.GetReal(), 8), (std::vector<double>{1, 2, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Ring(area.GetImag(), 8), (std::vector<double>{4, 5, 6, 0, 0, 0, 0, 0}));
    // And they go on taking samples.
    area.Push(re, im, 3);
    EXPECT_EQ(area.GetWriteIndex(), 6);
}

TEST(PlotArea, PushWrapsTheRingsTogether) {
    struct Case {
        const char* name;
        int before; // samples pushed first (values 100, 101, ...)
        int count;  // then samples 1, 2, ... count
        int wantWrite;
        std::vector<double> wantReal;
    } const cases[] = {
        {"a partial push", 0, 3, 3, {1, 2, 3, 0, 0}},
        {"exactly the ring keeps the index", 0, 5, 0, {1, 2, 3, 4, 5}},
        {"exactly the ring from a moved index", 2, 5, 2, {4, 5, 1, 2, 3}},
        {"more than the ring keeps the last ones", 0, 12, 2, {11, 12, 8, 9, 10}},
        {"more than the ring from a moved index", 2, 12, 4, {9, 10, 11, 12, 8}},
        {"many rings' worth", 4, 23, 2, {22, 23, 19, 20, 21}},
        {"nothing pushed", 1, 0, 1, {100, 0, 0, 0, 0}},
    };
    // Imaginary parts are ten times the real ones, so the rings must stay
    // in step: every imaginary entry ten times its real partner.
    auto tenfold = [](std::vector<double> v) {
        for (double& x : v)
            x *= 10;
        return v;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlotArea area;
        area.SetLength(5);
        std::vector<double> first(c.before), re(c.count);
        std::iota(first.begin(), first.end(), 100.0);
        std::iota(re.begin(), re.end(), 1.0);
        area.Push(first.data(), tenfold(first).data(), c.before);
        area.Push(re.data(), tenfold(re).data(), c.count);
        EXPECT_EQ(area.GetWriteIndex(), c.wantWrite);
        EXPECT_EQ(Ring(area.GetReal(), 5), c.wantReal);
        EXPECT_EQ(Ring(area.GetImag(), 5), tenfold(c.wantReal));
    }
}

// Without rings, or with rings of no length, there is nowhere to push to:
// pushes are ignored, the history counts as zeros and the scope has no dots.
TEST(PlotArea, NoRingsOrEmptyRingsAreHarmless) {
    for (int length : {-1, 0}) {
        SCOPED_TRACE(length);
        CPlotArea area;
        if (length == 0)
            area.SetLength(0);
        const double re[2] = {1, 2};
        area.Push(re, re, 2);
        EXPECT_EQ(area.GetWriteIndex(), 0);
        std::vector<double> levels(4, 0.0);
        area.ComputeLevels(4, levels.data());
        EXPECT_EQ(levels, std::vector<double>(4, -std::numeric_limits<double>::infinity()));
        CSurfaceDC window(8, 8);
        area.SetRect(CRect{0, 0, 8, 8});
        area.DrawScope(&window, 1.0, 1.0);
        EXPECT_NE(window.GetPixel(3, 3), RGB(255, 0, 0));
    }
}

TEST(PlotArea, SetRectNeverMakesASurface) {
    CPlotArea area;
    area.SetRect(CRect{10, 20, 110, 70});
    EXPECT_EQ(area.GetRect(), (CRect{10, 20, 110, 70}));
    EXPECT_FALSE(area.HasSurface());
}

TEST(PlotArea, ResizeBuildsATwiceAsHighSurfaceAndKeepsTheViewState) {
    CSurfaceDC window(64, 64);
    CPlotArea area;
    area.SetColorOffset(-35);
    area.Resize(&window, CRect{0, 540, 300, 640});
    ASSERT_TRUE(area.HasSurface());
    EXPECT_EQ(area.GetRect(), (CRect{0, 540, 300, 640}));
    EXPECT_EQ(area.GetSurface().Width(), 300);
    EXPECT_EQ(area.GetSurface().Height(), 200);

    area.SetLength(1024);
    area.DrawWaterfall(&window, 1024, BinRange{0, 1024}); // moves the row to H
    ASSERT_EQ(area.GetRow(), 100);

    area.Resize(&window, CRect{5, 6, 45, 26});
    ASSERT_TRUE(area.HasSurface());
    EXPECT_EQ(area.GetSurface().Width(), 40);
    EXPECT_EQ(area.GetSurface().Height(), 40);
    EXPECT_EQ(area.GetRow(), 100);
    EXPECT_EQ(area.GetColorOffset(), -35);
}

// Empty, inverted, one-pixel and very wide rectangles: each resize must
// leave either no surface or one of the size asked, and the next resize,
// drawing and destruction must release each piece once (sanitizer build).
TEST(PlotArea, ResizeCopesWithDegenerateRectangles) {
    const CRect rects[] = {
        {0, 0, 0, 0}, {10, 10, 10, 50}, {10, 50, 60, 50}, {60, 50, 10, 20},
        {0, 0, 1, 1}, {0, 0, 8000, 3},  {0, 0, 2, 8000},  {0, 0, 640, 100},
    };
    CSurfaceDC window(32, 32);
    CPlotArea area;
    area.SetLength(1024);
    for (const CRect& rect : rects) {
        SCOPED_TRACE(testing::Message()
                     << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom);
        area.Resize(&window, rect);
        EXPECT_EQ(area.GetRect(), rect);
        if (area.HasSurface() && rect.Width() > 0 && rect.Height() > 0) {
            EXPECT_EQ(area.GetSurface().Width(), rect.Width());
            EXPECT_EQ(area.GetSurface().Height(), 2 * rect.Height());
        }
        area.DrawWaterfall(&window, 1024, BinRange{0, 1024});
        area.DrawWaterfall(&window, 1024, BinRange{3, 9});
    }
}

TEST(PlotArea, DestroyingWithASurfaceLeavesTheWindowAlone) {
    CSurfaceDC window(16, 16);
    {
        CPlotArea area;
        area.Resize(&window, CRect{0, 0, 10, 10});
        ASSERT_TRUE(area.HasSurface());
    }
    EXPECT_EQ(window.Bitmap().Width(), 16);
    EXPECT_EQ(window.GetCurrentBitmap(), &window.Bitmap());
}

} // namespace
