#pragma once
// A bitmap: a block of 32-bit native pixels, owned, one row after another
// with no padding (stride = width).
#include "gdi/types.h"

#include <vector>

class CDC;

class CBitmap {
public:
    CBitmap() = default;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Makes a width x height bitmap in the pixel format of dc (always the
    // native format here). The content is left undefined by contract; in
    // practice it is zeroed. Sizes below 1 give an empty (0 x 0) bitmap.
    // Fails (false) if the bitmap already holds pixels.
    bool CreateCompatibleBitmap(CDC* dc, int width, int height);
    // Releases the pixels; false if there were none.
    bool DeleteObject();

    bool IsCreated() const { return m_created; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Pixel* Bits() { return m_pixels.data(); }
    const Pixel* Bits() const { return m_pixels.data(); }

private:
    std::vector<Pixel> m_pixels;
    int m_width = 0;
    int m_height = 0;
    bool m_created = false;
};
