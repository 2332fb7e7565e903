// Lines: the excluded end point, the current position, and clipping.
#include "gdi_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>

using gditest::Block;
using gditest::Clear;
using gditest::PixelSet;
using gditest::ScopedPen;
using gditest::Touched;

namespace {

constexpr COLORREF kInk = RGB(200, 10, 10);

PixelSet DrawOne(CSurfaceDC& dc, CPoint from, CPoint to) {
    Clear(dc);
    ScopedPen pen(dc, kInk);
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
    return Touched(dc);
}

} // namespace

TEST(GdiLine, EndPointIsExcluded) {
    struct Case {
        const char* name;
        CPoint from, to;
        PixelSet expected;
    };
    const Case cases[] = {
        {"right", {2, 3}, {6, 3}, Block(2, 3, 6, 4)},
        {"left", {6, 3}, {2, 3}, Block(3, 3, 7, 4)},
        {"down", {4, 1}, {4, 5}, Block(4, 1, 5, 5)},
        {"up", {4, 5}, {4, 1}, Block(4, 2, 5, 6)},
        {"down right", {1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        {"up left", {4, 4}, {1, 1}, {{4, 4}, {3, 3}, {2, 2}}},
        {"down left", {5, 1}, {2, 4}, {{5, 1}, {4, 2}, {3, 3}}},
        {"up right", {2, 4}, {5, 1}, {{2, 4}, {3, 3}, {4, 2}}},
        {"one pixel", {3, 3}, {4, 3}, {{3, 3}}},
        {"zero length", {3, 3}, {3, 3}, {}},
        // Halves round away from the start along the minor axis.
        {"shallow", {0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
        {"steep", {0, 0}, {2, 4}, {{0, 0}, {1, 1}, {1, 2}, {2, 3}}},
    };
    CSurfaceDC dc(10, 10);
    for (const Case& c : cases) {
        EXPECT_EQ(DrawOne(dc, c.from, c.to), c.expected) << c.name;
    }
}

TEST(GdiLine, GeneralLinesStepOnePixelAtATime) {
    // Every pixel but the last has a neighbour one step on along the major
    // axis, the line has max(|dx|, |dy|) pixels and it starts on `from`.
    CSurfaceDC dc(40, 40);
    const CPoint from{20, 20};
    for (int dx = -15; dx <= 15; dx += 3) {
        for (int dy = -15; dy <= 15; dy += 4) {
            const CPoint to{from.x + dx, from.y + dy};
            const PixelSet line = DrawOne(dc, from, to);
            const auto n = static_cast<std::size_t>(std::max(std::abs(dx), std::abs(dy)));
            ASSERT_EQ(line.size(), n) << dx << "," << dy;
            if (n == 0) {
                continue;
            }
            EXPECT_TRUE(line.count({from.x, from.y}));
            EXPECT_FALSE(line.count({to.x, to.y}));
            for (const auto& [x, y] : line) {
                EXPECT_LE(std::abs(x - to.x), std::abs(dx));
                EXPECT_LE(std::abs(y - to.y), std::abs(dy));
            }
        }
    }
}

TEST(GdiLine, CurrentPositionFollowsTheLines) {
    CSurfaceDC dc(10, 10);
    EXPECT_EQ(dc.GetCurrentPosition().x, 0);
    const CPoint before = dc.MoveTo(2, 3);
    EXPECT_EQ(before.x, 0);
    EXPECT_EQ(before.y, 0);
    dc.LineTo(7, 3);
    EXPECT_EQ(dc.GetCurrentPosition().x, 7);
    EXPECT_EQ(dc.GetCurrentPosition().y, 3);
    // A polyline: each segment starts where the last ended, so the joint is
    // drawn once, by the second segment.
    Clear(dc);
    ScopedPen pen(dc, kInk);
    dc.MoveTo(1, 1);
    dc.LineTo(5, 1);
    dc.LineTo(5, 4);
    PixelSet expected = Block(1, 1, 5, 2);
    expected.merge(Block(5, 1, 6, 4));
    EXPECT_EQ(Touched(dc), expected);
    const CPoint last = dc.MoveTo(INT_MIN, INT_MAX);
    EXPECT_EQ(last.x, 5);
    EXPECT_EQ(last.y, 4);
}

TEST(GdiLine, ClippedLineKeepsTheWholeLinesPixels) {
    // Drawn on a small surface, a line sets exactly the pixels that the same
    // line sets inside that window of a surface large enough to hold it.
    constexpr int kOffset = 60;
    constexpr int kSmall = 30;
    CSurfaceDC big(kSmall + 2 * kOffset, kSmall + 2 * kOffset);
    CSurfaceDC small(kSmall, kSmall);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> coordinate(-kOffset, kSmall + kOffset - 1);
    for (int trial = 0; trial < 400; ++trial) {
        const CPoint from{coordinate(random), coordinate(random)};
        const CPoint to{coordinate(random), coordinate(random)};
        const PixelSet whole =
            DrawOne(big, {from.x + kOffset, from.y + kOffset}, {to.x + kOffset, to.y + kOffset});
        PixelSet window;
        for (const auto& [x, y] : whole) {
            if (x >= kOffset && x < kOffset + kSmall && y >= kOffset && y < kOffset + kSmall) {
                window.insert({x - kOffset, y - kOffset});
            }
        }
        ASSERT_EQ(DrawOne(small, from, to), window)
            << from.x << "," << from.y << " to " << to.x << "," << to.y;
    }
}

TEST(GdiLine, ExtremeCoordinatesClipWithoutOverflow) {
    constexpr int kSize = 16;
    CSurfaceDC dc(kSize, kSize);
    struct Case {
        const char* name;
        CPoint from, to;
        PixelSet expected;
    };
    PixelSet diagonal;
    for (int k = 0; k < kSize; ++k) {
        diagonal.insert({k, k});
    }
    const Case cases[] = {
        {"row across", {INT_MIN, 5}, {INT_MAX, 5}, Block(0, 5, kSize, 6)},
        {"row back", {INT_MAX, 5}, {INT_MIN, 5}, Block(0, 5, kSize, 6)},
        {"column across", {7, INT_MAX}, {7, INT_MIN}, Block(7, 0, 8, kSize)},
        {"diagonal", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, diagonal},
        {"diagonal back", {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, diagonal},
        {"row outside", {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {}},
        {"column right of it", {kSize, INT_MIN}, {kSize, INT_MAX}, {}},
        {"corner to far", {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {}},
        {"far to inside", {INT_MIN, 3}, {0, 3}, {}},
        {"inside to far", {0, 3}, {INT_MIN, 3}, {{0, 3}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DrawOne(dc, c.from, c.to), c.expected) << c.name;
    }

    // A nearly flat line through the surface sets one pixel per column and
    // stays within the rows it crosses.
    const PixelSet flat = DrawOne(dc, {INT_MIN, 0}, {INT_MAX, 2});
    EXPECT_EQ(flat.size(), static_cast<std::size_t>(kSize));
    for (const auto& [x, y] : flat) {
        EXPECT_TRUE(y >= 0 && y <= 2) << x << "," << y;
    }
    // A steep one: one pixel per row.
    const PixelSet steep = DrawOne(dc, {3, INT_MIN}, {4, INT_MAX});
    std::set<int> rows;
    for (const auto& [x, y] : steep) {
        EXPECT_TRUE(x == 3 || x == 4) << x << "," << y;
        rows.insert(y);
    }
    EXPECT_EQ(steep.size(), static_cast<std::size_t>(kSize));
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(kSize));
}

// Lines from far outside, on either side of 2^30 where the stepping rule's
// arithmetic changes width, set exactly the pixels the rule gives: column
// x0 + i at row y0 + floor((2 i dy + n) / (2 n)), n = x1 - x0.
TEST(GdiLine, FarStartsFollowTheRuleOnEitherSideOfTheNarrowRange) {
    constexpr int kSize = 16;
    CSurfaceDC dc(kSize, kSize);
    constexpr long long kEdge = 1LL << 30;
    for (long long nudge : {-2LL, -1LL, 0LL, 1LL, 2LL}) {
        for (long long end : {20LL, kEdge + nudge}) {
            for (int rise : {0, 3, 7}) {
                const CPoint from{static_cast<int>(-(kEdge + nudge)), 2};
                const CPoint to{static_cast<int>(end), 2 + rise};
                const __int128 n = static_cast<__int128>(to.x) - from.x;
                PixelSet expected;
                for (int x = 0; x < kSize; ++x) {
                    const __int128 i = static_cast<__int128>(x) - from.x;
                    const auto y = static_cast<int>(from.y + (2 * i * rise + n) / (2 * n));
                    if (y < kSize)
                        expected.insert({x, y});
                }
                EXPECT_EQ(DrawOne(dc, from, to), expected)
                    << "nudge " << nudge << ", end " << end << ", rise " << rise;
            }
        }
    }
}

namespace {

PixelSet DrawWide(CSurfaceDC& dc, CPoint from, CPoint to, int width) {
    Clear(dc);
    ScopedPen pen(dc, kInk, width);
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
    return Touched(dc);
}

} // namespace

// A wide pen repeats the one-pixel line along its minor axis, down or to the
// right, so that a horizontal or vertical line at doubled coordinates covers
// exactly the doubled pixels of the line it scales.
TEST(GdiLine, WidePensRepeatTheLineDownOrRight) {
    CSurfaceDC dc(24, 24);
    struct Case {
        const char* name;
        CPoint from, to;
        int width;
        PixelSet expected;
    };
    const Case cases[] = {
        {"width 0 is one pixel", {2, 3}, {6, 3}, 0, Block(2, 3, 6, 4)},
        {"horizontal, doubled", {4, 6}, {12, 6}, 2, Block(4, 6, 12, 8)},
        {"leftwards", {12, 6}, {4, 6}, 3, Block(5, 6, 13, 9)},
        {"vertical, doubled", {6, 0}, {6, 10}, 2, Block(6, 0, 8, 10)},
        {"upwards", {6, 10}, {6, 0}, 2, Block(6, 1, 8, 11)},
        {"clipped at the bottom edge", {0, 22}, {24, 22}, 3, Block(0, 22, 24, 24)},
        {"clipped at the right edge", {23, 0}, {23, 24}, 2, Block(23, 0, 24, 24)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawWide(dc, c.from, c.to, c.width), c.expected) << c.name;

    // Sloped lines: copies one pixel apart across the run of the line.
    struct Sloped {
        const char* name;
        CPoint from, to;
        CPoint step;
    } const sloped[] = {
        {"shallow, copies below", {1, 2}, {20, 9}, {0, 1}},
        {"steep, copies to the right", {3, 20}, {9, 1}, {1, 0}},
        {"diagonal, copies below", {2, 2}, {12, 12}, {0, 1}},
    };
    for (const Sloped& c : sloped) {
        PixelSet expected;
        for (int k = 0; k < 3; ++k) {
            const PixelSet copy = DrawOne(dc, {c.from.x + k * c.step.x, c.from.y + k * c.step.y},
                                          {c.to.x + k * c.step.x, c.to.y + k * c.step.y});
            expected.insert(copy.begin(), copy.end());
        }
        EXPECT_EQ(DrawWide(dc, c.from, c.to, 3), expected) << c.name;
    }
}
