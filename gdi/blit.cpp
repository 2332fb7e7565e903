#include "gdi/blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

void CopyBlock(CBitmap& target, int x, int y, int w, int h, const CBitmap& source, int sx, int sy) {
    // The part of the w x h block, in block coordinates (u, v), that lies in
    // both bitmaps. 64-bit, since x + w and the like may pass INT_MAX.
    const std::int64_t tw = target.Width();
    const std::int64_t th = target.Height();
    const std::int64_t sw = source.Width();
    const std::int64_t sh = source.Height();
    const std::int64_t tStride = target.Stride();
    const std::int64_t sStride = source.Stride();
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
    auto targetRow = [&](std::int64_t v) { return to + ((y + v) * tStride + x + u0); };
    auto sourceRow = [&](std::int64_t v) { return from + ((sy + v) * sStride + sx + u0); };
    auto copyRow = [&](std::int64_t v) {
        // memmove: the two may be views of one buffer whose rows overlap.
        std::memmove(targetRow(v), sourceRow(v), bytes);
    };
    // Within one buffer (the same bitmap, or views of one), a block moving
    // to later addresses is copied from the bottom up so that no source row
    // is overwritten before it has been read.
    if (std::greater<const Pixel*>()(targetRow(v0), sourceRow(v0))) {
        for (std::int64_t v = v1 - 1; v >= v0; --v) {
            copyRow(v);
        }
    } else {
        for (std::int64_t v = v0; v < v1; ++v) {
            copyRow(v);
        }
    }
}
