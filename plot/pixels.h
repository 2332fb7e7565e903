#pragma once
// Conversions of computed positions to pixel coordinates. Positions are
// truncated toward zero; values an int cannot hold (minus infinity for a bin
// of zero power, NaN, or the quotient of an empty range) must never reach the
// conversion, where they would be undefined, so they are first brought into a
// range far beyond any surface, where the drawing layer clips them away.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plotpx {

// Far enough outside any surface that a line towards it leaves the surface
// straight, yet small enough that sums with a surface size stay ints.
constexpr double kFarBeyond = 1.0e9;

// trunc(v) for ordinary values; NaN gives 0 (an empty range: the position
// of its first point), and beyond +/- kFarBeyond saturates.
inline int Trunc(double v) {
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, -kFarBeyond, kFarBeyond));
}

// Bound of a row, leaving room for the small offsets the views add to it.
constexpr std::int64_t kRowLimit = 2000000000;

// The row of a trace point: bottom - trunc(height). Minus infinity (the
// height of a bin of zero power) and NaN lie far below the bottom edge, plus
// infinity far above the top.
inline int RowFromBottom(int bottom, double height) {
    if (std::isnan(height))
        height = -kFarBeyond;
    const std::int64_t row = static_cast<std::int64_t>(bottom) -
                             static_cast<std::int64_t>(std::clamp(height, -kFarBeyond, kFarBeyond));
    return static_cast<int>(std::clamp(row, -kRowLimit, kRowLimit));
}

} // namespace plotpx
