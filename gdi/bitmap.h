#pragma once
// A bitmap: a block of 32-bit native pixels, one row after another, rows
// Stride() pixels apart. It either owns its pixels (CreateCompatibleBitmap:
// no padding, stride = width) or borrows them from a buffer someone else
// keeps (Attach), such as the image a window system shows, or a part of
// another bitmap.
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
    // Borrows width x height pixels whose rows lie stride pixels apart. The
    // owner keeps them alive until DeleteObject. Fails (false) if the bitmap
    // already holds pixels, pixels is null, a size is below 1 or the stride
    // is narrower than the width.
    bool Attach(Pixel* pixels, int width, int height, int stride);
    // Borrows the part of `whole` inside rect; false when they do not meet.
    bool AttachPart(CBitmap& whole, const CRect& rect);
    // Releases the pixels, or lets borrowed ones go; false if there were none.
    bool DeleteObject();

    bool IsCreated() const { return m_created; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Pixels from the start of one row to the start of the next.
    int Stride() const { return m_stride; }
    Pixel* Bits() { return m_bits; }
    const Pixel* Bits() const { return m_bits; }

private:
    std::vector<Pixel> m_pixels;
    Pixel* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    bool m_created = false;
};
