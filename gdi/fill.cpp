#include "gdi/fill.h"

#include <algorithm>
#include <cstddef>

void FillBlock(CBitmap& bitmap, std::int64_t left, std::int64_t top, std::int64_t right,
               std::int64_t bottom, Pixel pixel) {
    const std::int64_t width = bitmap.Width();
    const std::int64_t height = bitmap.Height();
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    if (left >= right || top >= bottom) {
        return;
    }
    Pixel* bits = bitmap.Bits();
    const std::int64_t stride = bitmap.Stride();
    const auto count = static_cast<std::size_t>(right - left);
    if (left == 0 && right == width && stride == width) {
        // Whole unpadded rows are one contiguous run.
        std::fill_n(bits + top * width, count * static_cast<std::size_t>(bottom - top), pixel);
        return;
    }
    for (std::int64_t y = top; y < bottom; ++y) {
        std::fill_n(bits + (y * stride + left), count, pixel);
    }
}

void FrameBlock(CBitmap& bitmap, std::int64_t left, std::int64_t top, std::int64_t right,
                std::int64_t bottom, Pixel pixel) {
    if (left >= right || top >= bottom) {
        return;
    }
    FillBlock(bitmap, left, top, right, top + 1, pixel);
    FillBlock(bitmap, left, bottom - 1, right, bottom, pixel);
    FillBlock(bitmap, left, top + 1, left + 1, bottom - 1, pixel);
    FillBlock(bitmap, right - 1, top + 1, right, bottom - 1, pixel);
}
