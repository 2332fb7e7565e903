#include "gdi/blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void CopyBlock(CBitmap& target, int x, int y, int w, int h, const CBitmap& source, int sx, int sy) {
    // The part of the w x h block, in block coordinates (u, v), that lies in
    // both bitmaps. 64-bit, since x + w and the like may pass INT_MAX.
    const std::int64_t tw = target.Width();
    const std::int64_t th = target.Height();
    const std::int64_t sw = source.Width();
    const std::int64_t sh = source.Height();
    const std::int64_t u0 = std::max({std::int64_t{0}, -std::int64_t{x}, -std::int64_t{sx}});
    const std::int64_t v0 = std::max({std::int64_t{0}, -std::int64_t{y}, -std::int64_t{sy}});
    const std::int64_t u1 = std::min({std::int64_t{w}, tw - x, sw - sx});
    const std::int64_t v1 = std::min({std::int64_t{h}, th - y, sh - sy});
    if (u0 >= u1 || v0 >= v1) {
        return;
    }
    const auto bytes = static_cast<std::size_t>(u1 - u0) * sizeof(Pixel);
    Pixel* to = target.Bits();
    const Pixel* from = source.Bits();
    auto copyRow = [&](std::int64_t v) {
        // memmove: within one bitmap the source and target rows may overlap.
        std::memmove(to + ((y + v) * tw + x + u0), from + ((sy + v) * sw + sx + u0), bytes);
    };
    // Within one bitmap, a block moving down is copied from the bottom up so
    // that no source row is overwritten before it has been read.
    if (to == from && y > sy) {
        for (std::int64_t v = v1 - 1; v >= v0; --v) {
            copyRow(v);
        }
    } else {
        for (std::int64_t v = v0; v < v1; ++v) {
            copyRow(v);
        }
    }
}
