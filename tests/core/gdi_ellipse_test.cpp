// GdiEllipse: the scope's 2 x 2 dots, thin and small boxes, shape and clipping.
#include "gdi_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

using gditest::Block;
using gditest::Clear;
using gditest::PixelSet;
using gditest::ScopedPen;
using gditest::Touched;
using gditest::WithColour;

namespace {

constexpr COLORREF kPen = RGB(255, 0, 0);
constexpr COLORREF kFill = RGB(0, 0, 200);

// Each test starts with a 24 x 20 surface holding a red one-pixel solid pen and a blue solid
// brush. TearDown puts back the objects that SetUp displaced, so the surface no longer holds this
// pen and brush when the members are destroyed.
struct GdiEllipse : ::testing::Test {
    CSurfaceDC dc{24, 20};
    CPen pen;
    CBrush brush;
    CPen* oldPen = nullptr;
    CBrush* oldBrush = nullptr;
    void SetUp() override {
        pen.CreatePen(PS_SOLID, 1, kPen);
        brush.CreateSolidBrush(kFill);
        oldPen = dc.SelectObject(&pen);
        oldBrush = dc.SelectObject(&brush);
    }
    void TearDown() override {
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
    // Takes the surface as a parameter so the clipping test can run the same clear, draw and
    // collect steps on its larger surface.
    PixelSet Draw(CSurfaceDC& surface, const CRect& box) {
        Clear(surface);
        surface.Ellipse(box.left, box.top, box.right, box.bottom);
        return Touched(surface);
    }
};

bool Has(const PixelSet& set, int x, int y) {
    return set.count({x, y}) != 0;
}

} // namespace

TEST_F(GdiEllipse, TwoByTwoBoxIsADotInThePenColour) {
    EXPECT_EQ(Draw(dc, {4, 5, 6, 7}), Block(4, 5, 6, 7));
    EXPECT_EQ(WithColour(dc, kPen), Block(4, 5, 6, 7));
    // The scope's dot around a point (x, y) is Ellipse(x-1, y-1, x+1, y+1);
    // at the corners and edges only its visible pixels are set.
    EXPECT_EQ(Draw(dc, {-1, -1, 1, 1}), Block(0, 0, 1, 1));
    // Only (23, 19) of this box lies on the surface, since x stops at 23 and y at 19.
    EXPECT_EQ(Draw(dc, {23, 19, 25, 21}), Block(23, 19, 24, 20));
    EXPECT_EQ(Draw(dc, {22, 5, 24, 7}), Block(22, 5, 24, 7));
    // Left = 24 is the first column past the 24-pixel width, so the whole box is off the surface.
    EXPECT_TRUE(Draw(dc, {24, 5, 26, 7}).empty());
    // Boxes at either end of the int range lie far from the surface and must set nothing rather
    // than wrap round onto it.
    EXPECT_TRUE(Draw(dc, {INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX}).empty());
    EXPECT_TRUE(Draw(dc, {INT_MIN, INT_MIN, INT_MIN + 2, INT_MIN + 2}).empty());
}

TEST_F(GdiEllipse, ThinAndTinyBoxesAreOutlineOnly) {
    // Each box is one or two pixels across in at least one direction, so no pixel is left for the
    // brush. For example, {3, 3, 5, 12} is 2 wide and 9 tall, and all 18 of its pixels take the
    // pen.
    for (const CRect& box : {CRect{3, 3, 4, 4}, CRect{3, 3, 4, 12}, CRect{3, 3, 12, 4},
                             CRect{3, 3, 5, 12}, CRect{3, 3, 12, 5}}) {
        EXPECT_EQ(Draw(dc, box), Block(box.left, box.top, box.right, box.bottom))
            << box.left << "," << box.top << "," << box.right << "," << box.bottom;
        EXPECT_TRUE(WithColour(dc, kFill).empty());
    }
}

// The pen takes the eight border pixels and the brush takes only the centre, (6, 6).
TEST_F(GdiEllipse, ThreeByThreeBoxIsAFramedSquare) {
    EXPECT_EQ(Draw(dc, {5, 5, 8, 8}), Block(5, 5, 8, 8));
    EXPECT_EQ(WithColour(dc, kFill), Block(6, 6, 7, 7));
}

TEST_F(GdiEllipse, EmptyAndInvertedBoxesDrawNothing) {
    // Zero width, zero height, and left > right or top > bottom all count as empty, including a
    // left of INT_MAX with a right of INT_MIN.
    for (const CRect& box : {CRect{5, 5, 5, 9}, CRect{5, 5, 9, 5}, CRect{9, 5, 5, 9},
                             CRect{5, 9, 9, 5}, CRect{INT_MAX, 0, INT_MIN, 5}}) {
        EXPECT_TRUE(Draw(dc, box).empty());
    }
}

TEST_F(GdiEllipse, LargerBoxesGiveAClosedSymmetricOutline) {
    for (const CRect& box :
         {CRect{2, 2, 11, 9}, CRect{1, 1, 11, 11}, CRect{0, 3, 21, 16}, CRect{4, 0, 9, 19}}) {
        const PixelSet shape = Draw(dc, box);
        const PixelSet outline = WithColour(dc, kPen);
        const PixelSet inside = WithColour(dc, kFill);
        ASSERT_FALSE(inside.empty());
        // Every set pixel has either the pen or the brush colour, with no third colour and no
        // overlap.
        EXPECT_EQ(outline.size() + inside.size(), shape.size());
        int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
        for (const auto& [x, y] : shape) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            // Mirror images across both axes of the box belong to it too.
            EXPECT_TRUE(Has(shape, box.left + box.right - 1 - x, y));
            EXPECT_TRUE(Has(shape, x, box.top + box.bottom - 1 - y));
        }
        // It touches all four sides of the box and stays within it.
        EXPECT_EQ(minX, box.left);
        EXPECT_EQ(maxX, box.right - 1);
        EXPECT_EQ(minY, box.top);
        EXPECT_EQ(maxY, box.bottom - 1);
        // The outline seals the inside: no inside pixel borders the outside.
        for (const auto& [x, y] : inside) {
            // All four neighbours of a brush pixel must be in the shape, so the brush never
            // reaches the boundary.
            for (const auto& [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y},
                                         std::pair{x, y - 1}, std::pair{x, y + 1}}) {
                EXPECT_TRUE(Has(shape, nx, ny)) << x << "," << y;
            }
        }
        // And every outline pixel borders the outside.
        for (const auto& [x, y] : outline) {
            const bool edge = !Has(shape, x - 1, y) || !Has(shape, x + 1, y) ||
                              !Has(shape, x, y - 1) || !Has(shape, x, y + 1);
            EXPECT_TRUE(edge) << x << "," << y;
        }
        // Corners of the box lie outside an ellipse.
        EXPECT_FALSE(Has(shape, box.left, box.top));
        EXPECT_FALSE(Has(shape, box.right - 1, box.bottom - 1));
    }
}

// The large surface has a 40-pixel margin on every side. Box coordinates drawn from -40..59 shift
// by 40 into 0..99, which fits the large surface's 104 x 100. Random boxes may be empty or
// inverted, and then both sides must be empty. Only positions are compared, so the large surface's
// brush doesn't matter.
TEST_F(GdiEllipse, ClippedEllipseKeepsTheWholeEllipsesPixels) {
    constexpr int kOffset = 40;
    CSurfaceDC big(24 + 2 * kOffset, 20 + 2 * kOffset);
    ScopedPen bigPen(big, kPen);
    // A fixed seed makes the 200 boxes the same on every run.
    std::mt19937 random(777);
    std::uniform_int_distribution<int> coordinate(-kOffset, 20 + kOffset - 1);
    for (int trial = 0; trial < 200; ++trial) {
        const CRect box{coordinate(random), coordinate(random), coordinate(random),
                        coordinate(random)};
        const PixelSet whole = Draw(big, {box.left + kOffset, box.top + kOffset,
                                          box.right + kOffset, box.bottom + kOffset});
        PixelSet window;
        for (const auto& [x, y] : whole) {
            if (x >= kOffset && x < kOffset + 24 && y >= kOffset && y < kOffset + 20) {
                window.insert({x - kOffset, y - kOffset});
            }
        }
        // ASSERT stops at the first mismatch and prints the box that caused it.
        ASSERT_EQ(Draw(dc, box), window)
            << box.left << "," << box.top << "," << box.right << "," << box.bottom;
    }
}

TEST_F(GdiEllipse, ExtremeBoxesClipWithoutOverflow) {
    // The surface lies deep inside a huge ellipse: all brush.
    Draw(dc, {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    EXPECT_EQ(WithColour(dc, kFill), Block(0, 0, 24, 20));
    // A band as wide as the ints: its first and last rows are outline.
    const PixelSet band = Draw(dc, {INT_MIN, 2, INT_MAX, 12});
    // The band covers rows 2 to 11 across the whole width. Its left and right ends are far off the
    // surface, so only its top and bottom rows take the pen.
    EXPECT_EQ(band, Block(0, 2, 24, 12));
    PixelSet edges = Block(0, 2, 24, 3);
    edges.merge(Block(0, 11, 24, 12));
    EXPECT_EQ(WithColour(dc, kPen), edges);
    // Right = -1 puts the whole box left of column 0.
    EXPECT_TRUE(Draw(dc, {INT_MIN, INT_MIN, -1, INT_MAX}).empty());
}
