#include "gdi/bitmap.h"

#include <cstddef>

bool CBitmap::CreateCompatibleBitmap(CDC* /*dc*/, int width, int height) {
    if (m_created) {
        return false;
    }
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
    m_width = width;
    m_height = height;
    m_created = true;
    return true;
}

bool CBitmap::DeleteObject() {
    if (!m_created) {
        return false;
    }
    // A context may still have this bitmap selected; with a 0 x 0 size it
    // draws nothing rather than into freed memory.
    std::vector<Pixel>().swap(m_pixels);
    m_width = 0;
    m_height = 0;
    m_created = false;
    return true;
}
