// A context clipped to a set of rectangles, as a window's paint context is
// clipped to the part that needs painting: every operation gives exactly the
// unclipped pixels inside the clip and leaves everything else alone.
#include "gdi_operations.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using gditest::ExpectSameAsPlain;
using gditest::Operations;

struct ClipCase {
    const char* name;
    std::vector<CRect> rects;
};

// For a 40 x 30 canvas.
const ClipCase kClips[] = {
    {"one inside", {{6, 5, 27, 19}}},
    {"two disjoint", {{2, 3, 12, 10}, {20, 14, 37, 26}}},
    {"across the top-left corner", {{-5, -4, 9, 8}}},
    {"across the right and bottom edges", {{30, 20, 60, 45}}},
    {"an overlapping pair", {{4, 4, 22, 18}, {15, 10, 33, 27}}},
    {"one inside another", {{3, 3, 36, 27}, {10, 10, 20, 16}}},
    {"side by side, sharing an edge", {{0, 0, 20, 30}, {20, 0, 40, 30}}},
    {"single pixels", {{0, 0, 1, 1}, {39, 29, 40, 30}, {19, 13, 20, 14}}},
    {"empty and inverted rectangles", {{10, 10, 10, 20}, {15, 5, 5, 15}}},
    {"beyond the bitmap only", {{-20, -20, 0, 30}, {40, 0, 70, 30}}},
    {"far larger than the bitmap", {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}}},
    {"the empty list", {}},
};

TEST(GdiClipRects, EveryOperationDrawsTheUnclippedPixelsInsideTheClipOnly) {
    for (const ClipCase& clip : kClips) {
        for (const gditest::Operation& op : Operations()) {
            ExpectSameAsPlain(op, CPoint{}, &clip.rects, 40, clip.name);
        }
    }
}

TEST(GdiClipRects, ClipAndOriginTogether) {
    // The clip is in device pixels, whatever the origin.
    const std::vector<CRect> clip{{2, 3, 12, 10}, {20, 14, 37, 26}, {30, -5, 45, 8}};
    for (const CPoint origin : {CPoint{7, -4}, CPoint{-11, 9}}) {
        for (const gditest::Operation& op : Operations()) {
            ExpectSameAsPlain(op, origin, &clip, 40, "clip and origin");
        }
    }
}

TEST(GdiClipRects, OperationsReachingIntsEndsClipExactly) {
    // Each clip rectangle draws on its own part of the bitmap, with
    // positions relative to the part's corner: those must not stop at int's
    // ends, or a repaint of part of a window would show a line other than
    // the whole paint's.
    auto line = [](CPoint from, CPoint to) {
        return [=](CDC& dc, CPoint) {
            gditest::ScopedPen pen(dc, RGB(200, 30, 40));
            dc.MoveTo(from.x, from.y);
            dc.LineTo(to.x, to.y);
        };
    };
    const gditest::Operation extremes[] = {
        {"diagonal between int's ends",
         line({INT_MIN + 3, INT_MIN + 3}, {INT_MAX - 3, INT_MAX - 3})},
        {"diagonal between int's ends, backwards",
         line({INT_MAX - 1, INT_MAX - 1}, {INT_MIN + 1, INT_MIN + 1})},
        {"shallow from int's start", line({INT_MIN + 2, -2000000000}, {INT_MAX, 2000000020})},
        {"steep from int's start", line({-2000000000, INT_MIN + 5}, {2000000030, INT_MAX - 5})},
        {"ellipse between int's ends",
         [](CDC& dc, CPoint) { dc.Ellipse(INT_MIN + 1, INT_MIN + 7, INT_MAX - 1, INT_MAX - 7); }},
        {"copy of a block from int's start",
         [](CDC& dc, CPoint) {
             dc.BitBlt(INT_MIN + 2, 1, INT_MAX, 20, &dc, INT_MIN + 7, 3, SRCCOPY);
         }},
    };
    for (const ClipCase& clip : kClips) {
        for (const gditest::Operation& op : extremes) {
            ExpectSameAsPlain(op, CPoint{}, &clip.rects, 40, clip.name);
        }
    }
}

TEST(GdiClipRects, NarrowingTakesLogicalCoordinatesAndKeepsOnlyWhatMeets) {
    CSurfaceDC dc(40, 30);
    EXPECT_EQ(dc.GetClipRects(), nullptr);

    // Unclipped, the first narrowing is the rectangle itself, moved to
    // device pixels by the origin.
    dc.SetViewportOrg(5, 3);
    dc.IntersectClipRect(0, 0, 20, 10);
    ASSERT_NE(dc.GetClipRects(), nullptr);
    EXPECT_EQ(*dc.GetClipRects(), (std::vector<CRect>{{5, 3, 25, 13}}));

    // Rectangles that do not meet the narrowing are dropped, the others cut.
    dc.SetViewportOrg(0, 0);
    dc.SelectClipRects({{0, 0, 10, 10}, {32, 20, 40, 30}, {8, 8, 32, 12}});
    dc.IntersectClipRect(5, 5, 31, 25);
    EXPECT_EQ(*dc.GetClipRects(), (std::vector<CRect>{{5, 5, 10, 10}, {8, 8, 31, 12}}));
    // Nothing left lets nothing through, unlike no clip at all.
    dc.IntersectClipRect(100, 100, 110, 110);
    ASSERT_NE(dc.GetClipRects(), nullptr);
    EXPECT_TRUE(dc.GetClipRects()->empty());
    CBrush brush;
    brush.CreateSolidBrush(RGB(9, 9, 9));
    const CRect all{0, 0, 40, 30};
    dc.RemoveClip();
    gditest::Clear(dc);
    dc.SelectClipRects({});
    dc.FillRect(&all, &brush);
    dc.RemoveClip();
    EXPECT_TRUE(gditest::Touched(dc).empty());

    // Extreme narrowing with an extreme origin stops at int's ends.
    dc.SetViewportOrg(INT_MAX, INT_MIN);
    dc.IntersectClipRect(1, -1, INT_MAX, INT_MIN);
    EXPECT_EQ(*dc.GetClipRects(), (std::vector<CRect>{{INT_MAX, INT_MIN, INT_MAX, INT_MIN}}));
}

TEST(GdiClipRects, GetPixelSeesOnlyInsideTheClip) {
    CSurfaceDC dc(10, 10);
    dc.SelectClipRects({{2, 2, 4, 4}, {6, 0, 7, 10}});
    dc.SetViewportOrg(1, 0);
    struct Probe {
        int x, y;
        bool visible;
    } const probes[] = {{1, 2, true}, {2, 3, true},   {3, 3, false}, {0, 2, false}, {5, 0, true},
                        {5, 9, true}, {5, 10, false}, {6, 5, false}, {-1, 2, false}};
    for (const Probe& p : probes) {
        EXPECT_EQ(dc.GetPixel(p.x, p.y) != CLR_INVALID, p.visible) << p.x << ", " << p.y;
    }
}

TEST(GdiClipRects, NewAndDeletedContextsAreUnclippedAtTheirCorner) {
    CSurfaceDC surface(8, 8);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    dc.SetViewportOrg(3, 4);
    dc.SelectClipRects({});
    ASSERT_TRUE(dc.DeleteDC());
    EXPECT_EQ(dc.GetClipRects(), nullptr);
    EXPECT_EQ(dc.GetViewportOrg().x, 0);
    EXPECT_EQ(dc.GetViewportOrg().y, 0);

    dc.SetViewportOrg(3, 4);
    dc.SelectClipRects({});
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_EQ(dc.GetClipRects(), nullptr);
    EXPECT_EQ(dc.GetViewportOrg().x, 0);
    EXPECT_EQ(dc.GetViewportOrg().y, 0);
    CBitmap* old = dc.SelectObject(&surface.Bitmap());
    EXPECT_NE(dc.GetPixel(0, 0), CLR_INVALID);
    dc.SelectObject(old);
    dc.DeleteDC();
}

} // namespace
