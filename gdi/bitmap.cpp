/*
 * Backs a CBitmap either with pixels it owns or with pixels it only points into.
 * CreateCompatibleBitmap allocates, Attach and AttachPart borrow, and DeleteObject resets either
 * kind so it can be made again.
 */
#include "gdi/bitmap.h"

#include <algorithm>
#include <cstddef>

bool CBitmap::CreateCompatibleBitmap(CDC* /*dc*/, int width, int height) {
    if (m_created) {
        return false;
    }
    // A non-positive size still creates the bitmap, as 0 x 0.
    if (width < 1 || height < 1) {
        width = 0;
        height = 0;
    }
    // The product is taken in size_t: two ints may multiply past INT_MAX.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (count > m_pixels.max_size()) {
        return false;
    }
    m_pixels.assign(count, Pixel{0});
    m_bits = m_pixels.data();
    m_width = width;
    m_height = height;
    m_stride = width;
    m_created = true;
    return true;
}

bool CBitmap::Attach(Pixel* pixels, int width, int height, int stride) {
    // Borrowed pixels are neither copied nor freed, and the stride is counted in pixels and must
    // cover the width.
    if (m_created || pixels == nullptr || width < 1 || height < 1 || stride < width) {
        return false;
    }
    m_bits = pixels;
    m_width = width;
    m_height = height;
    m_stride = stride;
    m_created = true;
    return true;
}

bool CBitmap::AttachPart(CBitmap& whole, const CRect& rect) {
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, whole.Width());
    const int bottom = std::min(rect.bottom, whole.Height());
    if (!whole.IsCreated() || left >= right || top >= bottom) {
        return false;
    }
    // In a bitmap with a stride of 100, the rect (10,5)-(30,20) starts at pixel 510 and is 20 x
    // 15, keeping the whole's stride. The part points into the whole's pixels and must not outlive
    // them.
    const std::size_t at =
        static_cast<std::size_t>(top) * static_cast<std::size_t>(whole.Stride()) +
        static_cast<std::size_t>(left);
    return Attach(whole.Bits() + at, right - left, bottom - top, whole.Stride());
}

bool CBitmap::DeleteObject() {
    if (!m_created) {
        return false;
    }
    // A context may still have this bitmap selected; with a 0 x 0 size it
    // draws nothing rather than into freed memory.
    std::vector<Pixel>().swap(m_pixels);
    m_bits = nullptr;
    m_width = 0;
    m_height = 0;
    m_stride = 0;
    m_created = false;
    return true;
}
