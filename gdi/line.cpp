#include "gdi/line.h"

#include "gdi/fill.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// ceil(n / d) for d > 0.
template <class Wide> Wide CeilDiv(Wide n, Wide d) {
    const Wide q = n / d;
    return (n % d != 0 && n > 0) ? q + 1 : q;
}

// The steps k >= 0 for which start + dir * k lies in 0 .. limit-1, as the
// half-open range [lo, hi); empty when lo >= hi.
void StepsInside(std::int64_t start, std::int64_t dir, std::int64_t limit, std::int64_t& lo,
                 std::int64_t& hi) {
    if (dir > 0) {
        lo = -start;
        hi = limit - start;
    } else {
        lo = start - limit + 1;
        hi = start + 1;
    }
}

struct Axis {
    std::int64_t start;    // position of the first pixel on this axis
    std::int64_t dir;      // +1 or -1
    std::int64_t extent;   // |end - start|
    std::int64_t limit;    // bitmap size along this axis
    std::ptrdiff_t stride; // pixels between neighbours along this axis
};

// Wide holds the products of the stepping rule: 128 bits for positions
// anywhere in the 64-bit range, 64 bits when they all lie within 2^30.
// Whether an axis's positions and sizes lie within 2^30, so that every
// product of the stepping rule fits 64 bits. Nearly every line drawn does:
// 128-bit division is several times slower.
bool FitsNarrow(const Axis& axis) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 30;
    auto within = [](std::int64_t v) { return v > -kLimit && v < kLimit; };
    return within(axis.start) && within(axis.extent) && within(axis.limit);
}

template <class Wide>
void WalkLine(Pixel* bits, const Axis& major, const Axis& minor, Pixel pixel) {
    const std::int64_t n = major.extent;
    const Wide twoMajor = Wide{2} * n;
    const Wide twoMinor = Wide{2} * minor.extent;

    std::int64_t lo = 0;
    std::int64_t hi = 0;
    StepsInside(major.start, major.dir, major.limit, lo, hi);
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min(hi, n);

    // Minor offset of pixel i: k(i) = floor((2 i minor + n) / (2 n)), which
    // never decreases, so the offsets inside the bitmap map back to one
    // interval of i.
    std::int64_t kLo = 0;
    std::int64_t kHi = 0;
    StepsInside(minor.start, minor.dir, minor.limit, kLo, kHi);
    if (kLo >= kHi) {
        return;
    }
    const Wide iFromK = CeilDiv(twoMajor * kLo - n, twoMinor);
    const Wide iToK = CeilDiv(twoMajor * kHi - n, twoMinor);
    if (iFromK > lo) {
        lo = iFromK >= hi ? hi : static_cast<std::int64_t>(iFromK);
    }
    if (iToK < hi) {
        hi = iToK <= lo ? lo : static_cast<std::int64_t>(iToK);
    }
    if (lo >= hi) {
        return;
    }

    const Wide numerator = twoMinor * lo + n;
    const auto k = static_cast<std::int64_t>(numerator / twoMajor);
    auto rest = static_cast<std::int64_t>(numerator % twoMajor);
    const auto twoMajor64 = static_cast<std::int64_t>(twoMajor);
    const auto twoMinor64 = static_cast<std::int64_t>(twoMinor);

    const std::int64_t majorPos = major.start + major.dir * lo;
    const std::int64_t minorPos = minor.start + minor.dir * k;
    // An index rather than a pointer: after the last pixel it may point just
    // outside the buffer, which is harmless for an integer.
    std::ptrdiff_t at = majorPos * major.stride + minorPos * minor.stride;
    const std::ptrdiff_t majorStep = major.dir * major.stride;
    const std::ptrdiff_t minorStep = minor.dir * minor.stride;
    for (std::int64_t i = lo; i < hi; ++i) {
        bits[at] = pixel;
        at += majorStep;
        rest += twoMinor64;
        if (rest >= twoMajor64) {
            rest -= twoMajor64;
            at += minorStep;
        }
    }
}

void DrawVertical(CBitmap& bitmap, std::int64_t x, std::int64_t y0, std::int64_t y1, Pixel pixel) {
    const std::int64_t width = bitmap.Width();
    const std::int64_t stride = bitmap.Stride();
    if (x < 0 || x >= width) {
        return;
    }
    // The end point is excluded, whichever way the line runs.
    const std::int64_t top = std::max<std::int64_t>(y0 < y1 ? y0 : y1 + 1, 0);
    const std::int64_t bottom = std::min<std::int64_t>(y0 < y1 ? y1 : y0 + 1, bitmap.Height());
    if (top >= bottom) {
        return;
    }
    Pixel* bits = bitmap.Bits();
    for (std::int64_t at = x + top * stride, end = x + bottom * stride; at < end; at += stride) {
        bits[at] = pixel;
    }
}

} // namespace

void DrawLine(CBitmap& bitmap, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              Pixel pixel, int width) {
    const std::int64_t imageWidth = bitmap.Width();
    const std::int64_t imageHeight = bitmap.Height();
    if (imageWidth <= 0 || imageHeight <= 0) {
        return;
    }
    const std::int64_t copies = width > 1 ? width : 1;

    if (y0 == y1) {
        if (x1 > x0) {
            FillBlock(bitmap, x0, y0, x1, y0 + copies, pixel);
        } else {
            FillBlock(bitmap, x1 + 1, y0, x0 + 1, y0 + copies, pixel);
        }
        return;
    }
    if (x0 == x1) {
        for (std::int64_t k = 0; k < copies; ++k) {
            DrawVertical(bitmap, x0 + k, y0, y1, pixel);
        }
        return;
    }

    const Axis xAxis{x0, x1 > x0 ? 1 : -1, x1 > x0 ? x1 - x0 : x0 - x1, imageWidth, 1};
    const Axis yAxis{y0, y1 > y0 ? 1 : -1, y1 > y0 ? y1 - y0 : y0 - y1, imageHeight,
                     static_cast<std::ptrdiff_t>(bitmap.Stride())};
    const bool xMajor = xAxis.extent >= yAxis.extent;
    for (std::int64_t k = 0; k < copies; ++k) {
        Axis major = xMajor ? xAxis : yAxis;
        Axis minor = xMajor ? yAxis : xAxis;
        minor.start += k;
        if (FitsNarrow(major) && FitsNarrow(minor)) {
            WalkLine<std::int64_t>(bitmap.Bits(), major, minor, pixel);
        } else {
            WalkLine<__int128>(bitmap.Bits(), major, minor, pixel);
        }
    }
}
