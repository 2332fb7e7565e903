#include "gdi/ellipse.h"

#include "gdi/fill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Every row of the ellipse is centred on the box's centre, so it is described
// by one number: the largest |2x + 1 - (left + right)| over its pixels, in
// half pixels, or -1 for an empty row. `d` is the row's distance from the
// centre in the same units, |2y + 1 - (top + bottom)|.
std::int64_t RowReach(std::int64_t d, std::int64_t width, std::int64_t height) {
    if (d >= height) {
        return -1;
    }
    const double q = static_cast<double>(d) / static_cast<double>(height);
    auto reach =
        static_cast<std::int64_t>(std::floor(static_cast<double>(width) * std::sqrt(1.0 - q * q)));
    // Pixel centres sit at reaches of the parity of width + 1 only.
    if (((reach ^ (width + 1)) & 1) != 0) {
        --reach;
    }
    return reach;
}

} // namespace

void DrawEllipse(CBitmap& bitmap, std::int64_t left, std::int64_t top, std::int64_t right,
                 std::int64_t bottom, Pixel pen, Pixel brush) {
    const std::int64_t width = right - left;
    const std::int64_t height = bottom - top;
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::int64_t bitmapWidth = bitmap.Width();
    const std::int64_t bitmapHeight = bitmap.Height();

    // The scope's dots: 1024 of these per paint.
    if (width == 2 && height == 2 && left >= 0 && top >= 0 && right <= bitmapWidth &&
        bottom <= bitmapHeight) {
        const std::int64_t stride = bitmap.Stride();
        Pixel* p = bitmap.Bits() + (top * stride + left);
        p[0] = pen;
        p[1] = pen;
        p[stride] = pen;
        p[stride + 1] = pen;
        return;
    }
    // Too thin for an inside: the sampled ellipse would lose its tips, so
    // the whole box is outline.
    if (width <= 2 || height <= 2) {
        FillBlock(bitmap, left, top, right, bottom, pen);
        return;
    }

    const std::int64_t firstRow = std::max<std::int64_t>(top, 0);
    const std::int64_t endRow = std::min(bottom, bitmapHeight);
    const std::int64_t centre2 = left + right - 1; // twice the centre, less one
    auto reachOf = [&](std::int64_t y) {
        if (y < top || y >= bottom) {
            return std::int64_t{-1};
        }
        const std::int64_t d = 2 * y + 1 - (top + bottom);
        return RowReach(d < 0 ? -d : d, width, height);
    };
    std::int64_t above = reachOf(firstRow - 1);
    std::int64_t here = reachOf(firstRow);
    for (std::int64_t y = firstRow; y < endRow; ++y) {
        const std::int64_t below = reachOf(y + 1);
        if (here >= 0) {
            FillBlock(bitmap, (centre2 - here) / 2, y, (centre2 + here) / 2 + 1, y + 1, pen);
            const std::int64_t inner = std::min({here - 2, above, below});
            if (inner >= 0) {
                FillBlock(bitmap, (centre2 - inner) / 2, y, (centre2 + inner) / 2 + 1, y + 1,
                          brush);
            }
        }
        above = here;
        here = below;
    }
}
