// Filled and framed rectangles.
#include "gdi_test_support.h"

#include <gtest/gtest.h>

#include <climits>

using gditest::Block;
using gditest::Clear;
using gditest::PixelSet;
using gditest::Touched;

namespace {

constexpr COLORREF kInk = RGB(0, 200, 0);

// Fill and Frame pass the green brush straight to FillRect and FrameRect, so the brush is never
// selected into the 12 x 10 surface.
struct GdiRect : ::testing::Test {
    CSurfaceDC dc{12, 10};
    CBrush brush;
    void SetUp() override { brush.CreateSolidBrush(kInk); }
    PixelSet Fill(const CRect& rect) {
        Clear(dc);
        dc.FillRect(&rect, &brush);
        return Touched(dc);
    }
    PixelSet Frame(const CRect& rect) {
        Clear(dc);
        dc.FrameRect(&rect, &brush);
        return Touched(dc);
    }
};

// Set difference: takes `a` by value and erases every point of `b` from that copy.
PixelSet Minus(PixelSet a, const PixelSet& b) {
    for (const auto& p : b) {
        a.erase(p);
    }
    return a;
}

} // namespace

// Right and bottom are exclusive. For example, {2, 3, 5, 7} covers x 2..4 and y 3..6, which is 12
// pixels.
TEST_F(GdiRect, FillSetsLeftToRightLessOne) {
    EXPECT_EQ(Fill({2, 3, 5, 7}), Block(2, 3, 5, 7));
    EXPECT_EQ(Fill({0, 0, 12, 10}), Block(0, 0, 12, 10));
    EXPECT_EQ(Fill({4, 4, 5, 5}), Block(4, 4, 5, 5));
    EXPECT_EQ(dc.GetPixel(4, 4), kInk);
}

TEST_F(GdiRect, EmptyAndInvertedRectanglesDrawNothing) {
    // Inverted rectangles are not normalised, not even at the int extremes.
    for (const CRect& rect : {CRect{3, 3, 3, 8}, CRect{3, 3, 8, 3}, CRect{8, 3, 3, 8},
                              CRect{3, 8, 8, 3}, CRect{INT_MAX, INT_MAX, INT_MIN, INT_MIN}}) {
        EXPECT_TRUE(Fill(rect).empty());
        EXPECT_TRUE(Frame(rect).empty());
    }
}

TEST_F(GdiRect, FrameIsTheBorderOfTheFilledBlock) {
    // A 5 x 5 frame is one pixel wide: 25 pixels minus the 3 x 3 inside leaves 16.
    EXPECT_EQ(Frame({2, 3, 7, 8}), Minus(Block(2, 3, 7, 8), Block(3, 4, 6, 7)));
    EXPECT_EQ(Frame({2, 3, 3, 8}), Block(2, 3, 3, 8)) << "one pixel wide";
    EXPECT_EQ(Frame({2, 3, 7, 4}), Block(2, 3, 7, 4)) << "one pixel high";
    EXPECT_EQ(Frame({2, 3, 4, 5}), Block(2, 3, 4, 5)) << "2 x 2";
    // The spectrum's peak box: a 10 x 10 block around a point.
    EXPECT_EQ(Frame({-5, -5, 5, 5}), Minus(Block(0, 0, 5, 5), Block(0, 0, 4, 4)));
}

TEST_F(GdiRect, ExtremeCoordinatesClip) {
    EXPECT_EQ(Fill({INT_MIN, INT_MIN, INT_MAX, INT_MAX}), Block(0, 0, 12, 10));
    EXPECT_EQ(Fill({INT_MIN, 2, 3, INT_MAX}), Block(0, 2, 3, 10));
    EXPECT_TRUE(Fill({INT_MIN, INT_MIN, 0, INT_MAX}).empty());
    EXPECT_TRUE(Fill({12, INT_MIN, INT_MAX, INT_MAX}).empty());
    // Only the borders that fall on the surface show.
    EXPECT_TRUE(Frame({INT_MIN, INT_MIN, INT_MAX, INT_MAX}).empty());
    EXPECT_EQ(Frame({INT_MIN, 4, INT_MAX, 6}), Block(0, 4, 12, 6));
    PixelSet corner = Block(0, 1, 3, 2); // bottom row
    corner.merge(Block(2, 0, 3, 2));     // right column
    // In {INT_MIN, INT_MIN, 3, 2}, the bottom border is row 1 and the right border is column 2.
    EXPECT_EQ(Frame({INT_MIN, INT_MIN, 3, 2}), corner);
}

// A null brush, a null rectangle and a deleted brush must each leave the surface untouched.
TEST_F(GdiRect, MissingBrushDrawsNothing) {
    Clear(dc);
    const CRect rect{0, 0, 5, 5};
    dc.FillRect(&rect, nullptr);
    dc.FillRect(nullptr, &brush);
    CBrush deleted;
    deleted.CreateSolidBrush(RGB(9, 9, 9));
    deleted.DeleteObject();
    dc.FillRect(&rect, &deleted);
    dc.FrameRect(&rect, &deleted);
    EXPECT_TRUE(Touched(dc).empty());
}
