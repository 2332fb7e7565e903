// Block copies: clipping against both bitmaps and overlap within one.
#include "gdi_test_support.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A pixel value that tells where it came from.
Pixel Mark(int x, int y) {
    // Shift binds tighter than |, so this is (x << 8) | y under an opaque alpha: Mark(2, 1) is
    // 0xFF000201. On the bitmaps here, at most 20 x 16, every pixel gets its own value, so a pixel
    // taken from the wrong place shows.
    return 0xFF000000u | static_cast<Pixel>(x << 8 | y);
}

// Indexes rows as y * Width + x, which fits only a bitmap whose stride equals its width.
void Paint(CSurfaceDC& dc) {
    CBitmap& bitmap = dc.Bitmap();
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            bitmap.Bits()[y * bitmap.Width() + x] = Mark(x, y);
        }
    }
}

// What a copy must produce, pixel by pixel, from a snapshot of the source.
std::vector<Pixel> Expected(const std::vector<Pixel>& target, int tw, int th,
                            const std::vector<Pixel>& source, int sw, int sh, int x, int y, int w,
                            int h, int sx, int sy) {
    // Starting from the target's snapshot keeps every pixel outside the copied block as it was.
    std::vector<Pixel> out = target;
    // The coordinates are long long so that offsets such as tx - INT_MIN in the "huge" cases
    // cannot overflow.
    for (long long ty = 0; ty < th; ++ty) {
        for (long long tx = 0; tx < tw; ++tx) {
            const long long u = tx - x, v = ty - y, fx = sx + u, fy = sy + v;
            // A pixel is copied only if it lies in the w x h block and in the target, and its
            // source pixel lies in the source; a negative w or h copies nothing. Example, case
            // "inside" (2, 1, 4, 3, 1, 2): target (3, 2) gives u = 1, v = 1 and source (2, 3), so
            // out[2 * tw + 3] takes source[3 * sw + 2].
            if (u >= 0 && u < w && v >= 0 && v < h && fx >= 0 && fx < sw && fy >= 0 && fy < sh) {
                // Because source is a snapshot taken before the copy, the expected result reads
                // every original pixel before any is written, even when source and target are one
                // bitmap.
                out[ty * tw + tx] = source[fy * sw + fx];
            }
        }
    }
    return out;
}

// One BitBlt call: target corner x, y, block size w x h and source corner sx, sy, in pixels.
struct BlitCase {
    const char* name;
    int x, y, w, h, sx, sy;
};

// Both the two-bitmap test and the one-bitmap test use these cases. The INT_MIN and INT_MAX cases
// catch clipping arithmetic that wraps, and on a single bitmap the last four cases make the block
// overlap itself.
const BlitCase kCases[] = {
    {"inside", 2, 1, 4, 3, 1, 2},
    {"whole", 0, 0, 10, 8, 0, 0},
    {"target off left/top", -3, -2, 6, 5, 0, 0},
    {"target off right/bottom", 7, 6, 6, 5, 0, 0},
    {"source off left/top", 1, 1, 6, 5, -2, -3},
    {"source off right/bottom", 0, 0, 6, 5, 7, 5},
    {"both off", -2, 3, 12, 9, 3, -4},
    {"negative width", 1, 1, -3, 2, 0, 0},
    {"negative height", 1, 1, 3, -2, 0, 0},
    {"disjoint", 20, 20, 5, 5, 0, 0},
    {"huge", INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MIN},
    {"huge from origin", 0, 0, INT_MAX, INT_MAX, 0, 0},
    {"far source", 0, 0, 4, 4, INT_MAX, INT_MAX},
    {"far target", INT_MAX, INT_MIN, INT_MAX, INT_MAX, 0, 0},
    {"down and right by one", 1, 1, 9, 7, 0, 0},
    {"up and left by one", 0, 0, 9, 7, 1, 1},
    {"down by three", 0, 3, 10, 8, 0, 0},
    {"up by three", 0, 0, 10, 8, 0, 3},
};

} // namespace

// The source (10 x 8) and the target (7 x 6) differ in size, so each edge clips in some case.
// BitBlt must return true even when nothing is copied, as with negative sizes or disjoint blocks.
TEST(GdiBlit, CopiesOnlyWhatLiesInBothBitmaps) {
    for (const BlitCase& c : kCases) {
        CSurfaceDC source(10, 8);
        CSurfaceDC target(7, 6);
        Paint(source);
        gditest::Clear(target);
        const auto before = gditest::Snapshot(target);
        EXPECT_TRUE(target.BitBlt(c.x, c.y, c.w, c.h, &source, c.sx, c.sy, SRCCOPY));
        EXPECT_EQ(gditest::Snapshot(target), Expected(before, 7, 6, gditest::Snapshot(source), 10,
                                                      8, c.x, c.y, c.w, c.h, c.sx, c.sy))
            << c.name;
    }
}

// Source and target are one context, so in the shifted cases the block overlaps itself. The result
// must equal a copy taken from the untouched original. The return value is not checked here.
TEST(GdiBlit, OverlappingCopyWithinOneBitmapReadsTheOriginal) {
    for (const BlitCase& c : kCases) {
        CSurfaceDC dc(10, 8);
        Paint(dc);
        const auto before = gditest::Snapshot(dc);
        dc.BitBlt(c.x, c.y, c.w, c.h, &dc, c.sx, c.sy, SRCCOPY);
        EXPECT_EQ(gditest::Snapshot(dc),
                  Expected(before, 10, 8, before, 10, 8, c.x, c.y, c.w, c.h, c.sx, c.sy))
            << c.name;
    }
}

// Two distinct contexts share one bitmap. Copying rows 0-3 down to rows 2-5 must still give the
// original rows 0-3, not rows the copy has already overwritten.
TEST(GdiBlit, PaintContextOnTheSameBitmapCountsAsOverlap) {
    CSurfaceDC surface(6, 6);
    Paint(surface);
    const auto before = gditest::Snapshot(surface);
    CPaintDC window(surface.Bitmap());
    window.BitBlt(0, 2, 6, 4, &surface, 0, 0, SRCCOPY);
    EXPECT_EQ(gditest::Snapshot(surface), Expected(before, 6, 6, before, 6, 6, 0, 2, 6, 4, 0, 0));
}

// An unsupported raster operation, a null source and a source context that was never created are
// each refused with false, and none of them may change a target pixel.
TEST(GdiBlit, RefusesOtherOperationsAndMissingSources) {
    CSurfaceDC source(4, 4);
    CSurfaceDC target(4, 4);
    Paint(source);
    gditest::Clear(target);
    EXPECT_FALSE(target.BitBlt(0, 0, 4, 4, &source, 0, 0, 0x00EE0086 /* SRCPAINT */));
    EXPECT_FALSE(target.BitBlt(0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
    CDC notCreated;
    EXPECT_FALSE(target.BitBlt(0, 0, 4, 4, &notCreated, 0, 0, SRCCOPY));
    EXPECT_TRUE(gditest::Touched(target).empty());
}

// With kStride 23, each row has three padding columns filled with 0xFF5A5A5A, so comparing the
// whole buffer shows whether the copy wrote into them.
TEST(GdiBlit, CopyBetweenTwoViewsOfOneBufferReadsTheOriginal) {
    // Two parts of one padded buffer, as two contexts over one window image
    // would see it, the copied blocks overlapping in memory.
    constexpr int kW = 20, kH = 16, kStride = 23;
    struct Case {
        const char* name;
        CRect sourceView, targetView;
        int x, y, w, h, sx, sy; // in each view's own pixels
    } const cases[] = {
        {"down", {2, 2, 18, 12}, {2, 5, 18, 15}, 0, 0, 16, 10, 0, 0},
        {"up", {2, 5, 18, 15}, {2, 2, 18, 12}, 0, 0, 16, 10, 0, 0},
        {"right", {1, 1, 15, 14}, {4, 1, 18, 14}, 0, 0, 14, 13, 0, 0},
        {"left", {4, 1, 18, 14}, {1, 1, 15, 14}, 0, 0, 14, 13, 0, 0},
        {"down and left", {5, 1, 19, 10}, {2, 4, 16, 13}, 0, 0, 14, 9, 0, 0},
        {"up and right", {2, 4, 16, 13}, {5, 1, 19, 10}, 0, 0, 14, 9, 0, 0},
        {"right by one", {0, 0, 19, 16}, {1, 0, 20, 16}, 0, 0, 19, 16, 0, 0},
        {"up and left, inside the views", {0, 0, 20, 16}, {3, 2, 20, 16}, 0, 0, 14, 12, 5, 4},
        {"down, cut by both views", {0, 0, 12, 9}, {4, 3, 20, 16}, -2, -1, 30, 30, 0, 0},
        {"onto itself", {3, 3, 15, 12}, {3, 3, 15, 12}, 1, 1, 8, 6, 1, 1},
    };
    for (const auto& c : cases) {
        std::vector<Pixel> buffer(kStride * kH, 0xFF5A5A5Au);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                buffer[y * kStride + x] = Mark(x, y);
            }
        }
        // Through a scratch copy of the source block.
        std::vector<Pixel> want = buffer;
        const CRect& s = c.sourceView;
        const CRect& t = c.targetView;
        for (int v = 0; v < c.h; ++v) {
            for (int u = 0; u < c.w; ++u) {
                const CPoint from{c.sx + u, c.sy + v};
                const CPoint to{c.x + u, c.y + v};
                // A pixel moves only if its source point lies in the source view and its target
                // point in the target view, each measured from that view's own corner. Example,
                // "down, cut by both views": u = 2, v = 1 gives to (0, 0) and from (2, 1), so
                // want[3 * 23 + 4] takes buffer[1 * 23 + 2].
                if (CRect{0, 0, s.Width(), s.Height()}.PtInRect(from) &&
                    CRect{0, 0, t.Width(), t.Height()}.PtInRect(to)) {
                    want[(t.top + to.y) * kStride + t.left + to.x] =
                        buffer[(s.top + from.y) * kStride + s.left + from.x];
                }
            }
        }

        CBitmap whole;
        // The buffer is read as a kW x kH bitmap whose rows lie kStride apart; each view then
        // borrows a rectangle of it, with its (0, 0) at the view's top-left pixel.
        ASSERT_TRUE(whole.Attach(buffer.data(), kW, kH, kStride));
        CBitmap sourcePart;
        CBitmap targetPart;
        ASSERT_TRUE(sourcePart.AttachPart(whole, s));
        ASSERT_TRUE(targetPart.AttachPart(whole, t));
        CPaintDC source(sourcePart);
        CPaintDC target(targetPart);
        EXPECT_TRUE(target.BitBlt(c.x, c.y, c.w, c.h, &source, c.sx, c.sy, SRCCOPY));
        // Comparing all of buffer also catches writes outside the target view or into the padding.
        EXPECT_EQ(buffer, want) << c.name;
    }
}
