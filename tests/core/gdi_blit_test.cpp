// Block copies: clipping against both bitmaps and overlap within one.
#include "gdi_test_support.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A pixel value that tells where it came from.
Pixel Mark(int x, int y) {
    return 0xFF000000u | static_cast<Pixel>(x << 8 | y);
}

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
    std::vector<Pixel> out = target;
    for (long long ty = 0; ty < th; ++ty) {
        for (long long tx = 0; tx < tw; ++tx) {
            const long long u = tx - x, v = ty - y, fx = sx + u, fy = sy + v;
            if (u >= 0 && u < w && v >= 0 && v < h && fx >= 0 && fx < sw && fy >= 0 && fy < sh) {
                out[ty * tw + tx] = source[fy * sw + fx];
            }
        }
    }
    return out;
}

struct BlitCase {
    const char* name;
    int x, y, w, h, sx, sy;
};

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

TEST(GdiBlit, PaintContextOnTheSameBitmapCountsAsOverlap) {
    CSurfaceDC surface(6, 6);
    Paint(surface);
    const auto before = gditest::Snapshot(surface);
    CPaintDC window(surface.Bitmap());
    window.BitBlt(0, 2, 6, 4, &surface, 0, 0, SRCCOPY);
    EXPECT_EQ(gditest::Snapshot(surface), Expected(before, 6, 6, before, 6, 6, 0, 2, 6, 4, 0, 0));
}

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
