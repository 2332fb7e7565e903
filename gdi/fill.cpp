#include "gdi/fill.h"

#include <algorithm>
#include <cstddef>
#include <cwchar>

namespace {

// Sets count pixels from `at` on. Where a wide character is a pixel's size,
// the C library's wmemset does it: it is written for the machine's widest
// stores, many times faster than a loop of pixel stores on a view-sized
// block (the spectrum's ground is filled on every paint).
void SetPixels(Pixel* at, std::size_t count, Pixel pixel) {
    // A line's pixel or two is not worth a call.
    constexpr std::size_t kShortRun = 16;
    if (count < kShortRun) {
        for (std::size_t i = 0; i < count; ++i)
            at[i] = pixel;
        return;
    }
    if constexpr (sizeof(wchar_t) == sizeof(Pixel)) {
        std::wmemset(reinterpret_cast<wchar_t*>(at), static_cast<wchar_t>(pixel), count);
    } else {
        std::fill_n(at, count, pixel);
    }
}

} // namespace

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
        SetPixels(bits + top * width, count * static_cast<std::size_t>(bottom - top), pixel);
        return;
    }
    for (std::int64_t y = top; y < bottom; ++y) {
        SetPixels(bits + (y * stride + left), count, pixel);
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
