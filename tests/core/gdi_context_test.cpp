// Contexts and their objects: stock objects, selection, creation rules.
#include "gdi/dc.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

// A memory context created with a null reference context starts with a 1 x 1 stock bitmap, a black
// pen, a white brush, black text and a white background. Each Set call returns the previous
// colour, which is how these defaults are read. Creation succeeds only once, and so does DeleteDC.
TEST(GdiContext, MemoryContextStartsWithStockObjects) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_NE(dc.GetCurrentBitmap(), nullptr);
    EXPECT_EQ(dc.GetCurrentBitmap()->Width(), 1);
    EXPECT_EQ(dc.GetCurrentBitmap()->Height(), 1);
    EXPECT_EQ(dc.GetCurrentPen()->GetPixel(), ToPixel(RGB(0, 0, 0)));
    EXPECT_EQ(dc.GetCurrentBrush()->GetPixel(), ToPixel(RGB(255, 255, 255)));
    EXPECT_EQ(dc.SetTextColor(RGB(9, 9, 9)), RGB(0, 0, 0));
    EXPECT_EQ(dc.SetBkColor(RGB(9, 9, 9)), RGB(255, 255, 255));
    EXPECT_FALSE(dc.CreateCompatibleDC(nullptr)) << "a context is made once";
    EXPECT_TRUE(dc.DeleteDC());
    EXPECT_FALSE(dc.DeleteDC());
}

// SelectObject returns the previous object of the same kind only: a pen selected after a bitmap
// still gets back the stock pen. Putting each stock object back returns the object it replaces.
TEST(GdiContext, SelectObjectReturnsWhatItReplaced) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* stockBitmap = dc.GetCurrentBitmap();
    CPen* stockPen = dc.GetCurrentPen();
    CBrush* stockBrush = dc.GetCurrentBrush();

    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 4, 3));
    CPen red;
    CPen blue;
    red.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    blue.CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    CBrush brush;
    brush.CreateSolidBrush(RGB(0, 255, 0));

    EXPECT_EQ(dc.SelectObject(&bitmap), stockBitmap);
    EXPECT_EQ(dc.SelectObject(&red), stockPen);
    EXPECT_EQ(dc.SelectObject(&blue), &red);
    EXPECT_EQ(dc.SelectObject(&brush), stockBrush);
    EXPECT_EQ(dc.SelectObject(stockPen), &blue);
    EXPECT_EQ(dc.SelectObject(stockBitmap), &bitmap);
    EXPECT_EQ(dc.SelectObject(stockBrush), &brush);
}

// A refused selection returns nullptr and leaves the current object in place. A context that was
// never created refuses selection, drawing (LineTo returns false) and reading (CLR_INVALID).
TEST(GdiContext, ObjectsHoldingNothingAreRefused) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* stockBitmap = dc.GetCurrentBitmap();
    CPen* stockPen = dc.GetCurrentPen();

    CBitmap notCreated;
    EXPECT_EQ(dc.SelectObject(&notCreated), nullptr);
    EXPECT_EQ(dc.SelectObject(static_cast<CBitmap*>(nullptr)), nullptr);
    CPen deleted;
    deleted.CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
    deleted.DeleteObject();
    EXPECT_EQ(dc.SelectObject(&deleted), nullptr);
    EXPECT_EQ(dc.GetCurrentBitmap(), stockBitmap);
    EXPECT_EQ(dc.GetCurrentPen(), stockPen);

    CDC neverCreated;
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 2, 2);
    EXPECT_EQ(neverCreated.SelectObject(&bitmap), nullptr);
    EXPECT_FALSE(neverCreated.LineTo(1, 1));
    EXPECT_EQ(neverCreated.GetPixel(0, 0), CLR_INVALID);
}

TEST(GdiContext, PenDeletedWhileSelectedStaysInForce) {
    // A pen deleted while a context holds it still draws there until replaced.
    CSurfaceDC dc(4, 1);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(10, 20, 30));
    CPen* old = dc.SelectObject(&pen);
    EXPECT_TRUE(pen.DeleteObject());
    dc.MoveTo(0, 0);
    dc.LineTo(4, 0);
    // The colour RGB(10, 20, 30) at the end of the line shows that the deleted pen drew it, not
    // the stock black one.
    EXPECT_EQ(dc.GetPixel(3, 0), RGB(10, 20, 30));
    // The context still holds the deleted pen, so putting the old pen back returns the deleted
    // pen's address.
    EXPECT_EQ(dc.SelectObject(old), &pen);
}

// Deleting a bitmap that was never created fails; deleting a created one succeeds and resets Width
// to 0. A zero or negative size is still accepted but gives a 0 x 0 bitmap.
TEST(GdiContext, BitmapCreation) {
    CBitmap bitmap;
    EXPECT_FALSE(bitmap.IsCreated());
    EXPECT_FALSE(bitmap.DeleteObject());
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 5, 7));
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Height(), 7);
    EXPECT_FALSE(bitmap.CreateCompatibleBitmap(nullptr, 1, 1)) << "already holds pixels";
    EXPECT_TRUE(bitmap.DeleteObject());
    EXPECT_EQ(bitmap.Width(), 0);

    for (const auto& [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-5, 3}}) {
        CBitmap empty;
        ASSERT_TRUE(empty.CreateCompatibleBitmap(nullptr, w, h));
        EXPECT_EQ(empty.Width(), 0);
        EXPECT_EQ(empty.Height(), 0);
    }
}

// Nothing is checked until the end: drawing on a 0 x 0 bitmap only has to return. Once the
// selected bitmap is deleted, the context reads CLR_INVALID even at (0, 0).
TEST(GdiContext, DrawingOnAnEmptyOrDeletedBitmapIsHarmless) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 0, 0);
    dc.SelectObject(&bitmap);
    CBrush brush;
    brush.CreateSolidBrush(RGB(1, 1, 1));
    const CRect rect{-10, -10, 10, 10};
    dc.FillRect(&rect, &brush);
    dc.MoveTo(-5, -5);
    dc.LineTo(5, 5);
    dc.Ellipse(-1, -1, 1, 1);
    dc.TextOut(0, 0, "0k");

    CBitmap other;
    other.CreateCompatibleBitmap(nullptr, 3, 3);
    dc.SelectObject(&other);
    other.DeleteObject(); // still selected
    dc.FillRect(&rect, &brush);
    EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);
}

// A new surface starts black, so (0, 0) reads RGB(0, 0, 0). Any point beyond an edge reads
// CLR_INVALID, including column 3 and row 2, one past the last.
TEST(GdiContext, GetPixelOutsideIsInvalid) {
    CSurfaceDC dc(3, 2);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{3, 0}, std::pair{0, 2},
                               std::pair{INT_MIN, INT_MAX}}) {
        EXPECT_EQ(dc.GetPixel(x, y), CLR_INVALID) << x << "," << y;
    }
}

// A paint context draws straight into the bitmap it is given, which outlives the context. After
// the scope, the filled pixel (1, 1) at index 1 * 4 + 1 holds the brush colour, and pixel 0, never
// drawn, is still 0.
TEST(GdiContext, PaintContextDrawsOnTheCallersBitmap) {
    CBitmap target;
    target.CreateCompatibleBitmap(nullptr, 4, 4);
    {
        CPaintDC dc(target);
        EXPECT_EQ(dc.GetCurrentBitmap(), &target);
        CBrush brush;
        brush.CreateSolidBrush(RGB(0x12, 0x34, 0x56));
        const CRect rect{1, 1, 3, 3};
        dc.FillRect(&rect, &brush);
    }
    EXPECT_EQ(target.Bits()[1 * 4 + 1], 0xFF123456u) << "native 0xFFRRGGBB";
    EXPECT_EQ(target.Bits()[0], 0u);
}

// ToPixel puts an opaque alpha above red, green and blue, and FromPixel drops the alpha again. A
// pen can be created only once, and only with PS_SOLID.
TEST(GdiContext, ColoursConvertToNativePixels) {
    EXPECT_EQ(ToPixel(RGB(0x12, 0x34, 0x56)), 0xFF123456u);
    EXPECT_EQ(FromPixel(0xFF123456u), RGB(0x12, 0x34, 0x56));
    CPen pen;
    EXPECT_TRUE(pen.CreatePen(PS_SOLID, 3, RGB(255, 0, 0)));
    EXPECT_EQ(pen.GetPixel(), 0xFFFF0000u);
    EXPECT_FALSE(pen.CreatePen(PS_SOLID, 1, 0)) << "already created";
    CPen dashed;
    EXPECT_FALSE(dashed.CreatePen(1, 1, 0)) << "only solid pens";
}
