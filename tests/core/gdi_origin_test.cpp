// A context's logical origin placed anywhere on its bitmap: drawing with the
// origin at (ox, oy) is drawing at positions moved by (ox, oy).
#include "gdi_operations.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GdiOrigin, DrawingWithAnOriginEqualsDrawingAtMovedPositions) {
    const CPoint origins[] = {
        {0, 0},    {5, 3},   {-7, -4},
        {13, -9},  {-2, 17}, {40, 0}, // everything moved off the right edge
        {-60, -45}                    // and off the top-left corner
    };
    for (const CPoint origin : origins) {
        for (const gditest::Operation& op : gditest::Operations()) {
            ExpectSameAsPlain(op, origin, nullptr, 40,
                              "origin " + std::to_string(origin.x) + ", " +
                                  std::to_string(origin.y));
        }
    }
}

TEST(GdiOrigin, PositionsAndReadsStayLogical) {
    CSurfaceDC dc(10, 10);
    gditest::Clear(dc);
    const CPoint none = dc.SetViewportOrg(4, 6);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    const CPoint previous = dc.SetViewportOrg(2, 3);
    EXPECT_EQ(previous.x, 4);
    EXPECT_EQ(previous.y, 6);

    // The current position is kept in logical coordinates.
    gditest::ScopedPen pen(dc, RGB(200, 0, 0));
    dc.MoveTo(0, 0);
    dc.LineTo(3, 0);
    EXPECT_EQ(dc.GetCurrentPosition().x, 3);
    EXPECT_EQ(dc.GetCurrentPosition().y, 0);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(200, 0, 0));
    EXPECT_EQ(dc.GetPixel(2, 0), RGB(200, 0, 0));
    EXPECT_EQ(dc.GetPixel(-2, -3), gditest::kUntouched);
    EXPECT_EQ(dc.GetPixel(-3, 0), CLR_INVALID);
    EXPECT_EQ(dc.GetPixel(8, 0), CLR_INVALID);
    dc.SetViewportOrg(0, 0);
    EXPECT_EQ(gditest::WithColour(dc, RGB(200, 0, 0)), gditest::Block(2, 3, 5, 4));
}

TEST(GdiOrigin, CopiesReadTheSourceThroughItsOwnOrigin) {
    CSurfaceDC source(6, 6);
    gditest::Clear(source);
    CBrush brush;
    brush.CreateSolidBrush(RGB(0, 0, 250));
    const CRect dot{4, 5, 5, 6};
    source.FillRect(&dot, &brush);
    source.SetViewportOrg(3, 4); // the dot is at the source's logical (1, 1)
    source.SelectClipRects({});  // and the source's clip does not matter

    CSurfaceDC target(6, 6);
    gditest::Clear(target);
    target.SetViewportOrg(1, 2);
    target.BitBlt(0, 0, 2, 2, &source, 0, 0, SRCCOPY);
    target.SetViewportOrg(0, 0);
    EXPECT_EQ(gditest::WithColour(target, RGB(0, 0, 250)), gditest::Block(2, 3, 3, 4));
}

} // namespace
