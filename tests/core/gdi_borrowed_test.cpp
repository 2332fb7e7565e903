// Bitmaps over pixels someone else keeps: a padded buffer such as a window
// system's image, or a part of another bitmap.
#include "gdi_operations.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(GdiBorrowed, AttachRefusesWhatItCannotDrawOn) {
    std::vector<Pixel> buffer(64, 0xFF000000u);
    struct Case {
        const char* name;
        Pixel* pixels;
        int w, h, stride;
    } const cases[] = {
        {"null pixels", nullptr, 4, 4, 4},
        {"zero width", buffer.data(), 0, 4, 4},
        {"zero height", buffer.data(), 4, 0, 4},
        {"negative width", buffer.data(), -1, 4, 4},
        {"negative height", buffer.data(), 4, INT_MIN, 4},
        {"stride narrower than the width", buffer.data(), 8, 4, 7},
        {"negative stride", buffer.data(), 4, 4, -4},
    };
    for (const auto& c : cases) {
        CBitmap bitmap;
        EXPECT_FALSE(bitmap.Attach(c.pixels, c.w, c.h, c.stride)) << c.name;
        EXPECT_FALSE(bitmap.IsCreated()) << c.name;
        EXPECT_EQ(bitmap.Bits(), nullptr) << c.name;
    }

    // A bitmap that already holds pixels keeps them.
    CBitmap owned;
    ASSERT_TRUE(owned.CreateCompatibleBitmap(nullptr, 3, 2));
    const Pixel* own = owned.Bits();
    EXPECT_FALSE(owned.Attach(buffer.data(), 4, 4, 4));
    EXPECT_EQ(owned.Bits(), own);
    EXPECT_EQ(owned.Width(), 3);

    CBitmap borrowed;
    ASSERT_TRUE(borrowed.Attach(buffer.data(), 4, 4, 8));
    EXPECT_FALSE(borrowed.Attach(buffer.data() + 1, 2, 2, 2));
    EXPECT_FALSE(borrowed.CreateCompatibleBitmap(nullptr, 2, 2));
    EXPECT_EQ(borrowed.Bits(), buffer.data());
    EXPECT_EQ(borrowed.Stride(), 8);
}

TEST(GdiBorrowed, PartIsTheRectangleCutToTheWhole) {
    CBitmap whole;
    std::vector<Pixel> buffer(13 * 8);
    ASSERT_TRUE(whole.Attach(buffer.data(), 10, 8, 13));
    struct Case {
        const char* name;
        CRect rect;
        bool meets;
        CRect part; // in the whole's pixels
    } const cases[] = {
        {"inside", {2, 3, 7, 5}, true, {2, 3, 7, 5}},
        {"the whole", {0, 0, 10, 8}, true, {0, 0, 10, 8}},
        {"across the top-left corner", {-4, -2, 3, 2}, true, {0, 0, 3, 2}},
        {"across the bottom-right corner", {8, 6, 20, 30}, true, {8, 6, 10, 8}},
        {"beyond every edge", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, true, {0, 0, 10, 8}},
        {"a single pixel in the corner", {9, 7, 10, 8}, true, {9, 7, 10, 8}},
        {"left of it", {-5, 0, 0, 8}, false, {}},
        {"below it", {0, 8, 10, 12}, false, {}},
        {"in the padding", {10, 0, 13, 8}, false, {}},
        {"empty", {4, 4, 4, 6}, false, {}},
        {"inverted", {6, 5, 2, 1}, false, {}},
    };
    for (const Case& c : cases) {
        CBitmap part;
        EXPECT_EQ(part.AttachPart(whole, c.rect), c.meets) << c.name;
        if (!c.meets) {
            EXPECT_FALSE(part.IsCreated()) << c.name;
            continue;
        }
        EXPECT_EQ(part.Bits(), buffer.data() + c.part.top * 13 + c.part.left) << c.name;
        EXPECT_EQ(part.Width(), c.part.Width()) << c.name;
        EXPECT_EQ(part.Height(), c.part.Height()) << c.name;
        EXPECT_EQ(part.Stride(), 13) << c.name;
    }

    // A part of a part is cut to the part, not to the whole.
    CBitmap part;
    ASSERT_TRUE(part.AttachPart(whole, CRect{2, 2, 6, 6}));
    CBitmap inner;
    ASSERT_TRUE(inner.AttachPart(part, CRect{1, 1, 10, 10}));
    EXPECT_EQ(inner.Bits(), buffer.data() + 3 * 13 + 3);
    EXPECT_EQ(inner.Width(), 3);
    EXPECT_EQ(inner.Height(), 3);

    // Nothing to borrow from, or already holding pixels: refused.
    CBitmap none;
    CBitmap fromNothing;
    EXPECT_FALSE(fromNothing.AttachPart(none, CRect{0, 0, 1, 1}));
    EXPECT_FALSE(part.AttachPart(whole, CRect{0, 0, 1, 1}));
    EXPECT_EQ(part.Bits(), buffer.data() + 2 * 13 + 2);
}

TEST(GdiBorrowed, DeletingABorrowedBitmapLeavesTheOwnersPixels) {
    std::vector<Pixel> buffer(6 * 4, 0xFF123456u);
    CBitmap borrowed;
    ASSERT_TRUE(borrowed.Attach(buffer.data(), 5, 4, 6));
    CBitmap part;
    ASSERT_TRUE(part.AttachPart(borrowed, CRect{1, 1, 3, 3}));

    // A context still holding the bitmap draws nothing after it is deleted.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&borrowed);
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(borrowed.DeleteObject());
    EXPECT_FALSE(borrowed.IsCreated());
    EXPECT_EQ(borrowed.Bits(), nullptr);
    CBrush brush;
    brush.CreateSolidBrush(RGB(255, 0, 0));
    const CRect all{0, 0, 6, 4};
    dc.FillRect(&all, &brush);
    EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);
    dc.SelectObject(old);
    dc.DeleteDC();

    // The part goes on borrowing from the owner, who still has everything.
    EXPECT_TRUE(part.DeleteObject());
    EXPECT_FALSE(part.DeleteObject());
    EXPECT_EQ(buffer, std::vector<Pixel>(6 * 4, 0xFF123456u));

    // Deleted, it may borrow again.
    EXPECT_TRUE(borrowed.Attach(buffer.data(), 2, 2, 6));
}

TEST(GdiBorrowed, PaddingBetweenRowsNeverChanges) {
    // A window system's image may pad its rows; every operation, plain,
    // clipped and with an origin, must leave the padding as it was.
    const std::vector<CRect> clip{{-5, -4, 9, 8}, {30, 20, 60, 45}, {15, 10, 33, 27}};
    for (const int stride : {41, 47, 64}) {
        for (const gditest::Operation& op : gditest::Operations()) {
            const std::string where = "stride " + std::to_string(stride);
            ExpectSameAsPlain(op, CPoint{}, nullptr, stride, where);
            ExpectSameAsPlain(op, CPoint{}, &clip, stride, where + ", clipped");
            ExpectSameAsPlain(op, CPoint{-3, 5}, &clip, stride, where + ", clipped, origin");
        }
    }
}

} // namespace
