#pragma once
// Solid pens and solid brushes. The colour is converted to the native pixel
// once, here.
#include "gdi/types.h"

class CPen {
public:
    CPen() = default;
    CPen(const CPen&) = delete;
    CPen& operator=(const CPen&) = delete;

    // Only PS_SOLID is supported. A width below 1 draws one pixel wide.
    bool CreatePen(int style, int width, COLORREF colour);
    bool DeleteObject();
    bool IsCreated() const { return m_created; }
    Pixel GetPixel() const { return m_pixel; }
    int GetWidth() const { return m_width; }

private:
    Pixel m_pixel = ToPixel(0);
    int m_width = 1;
    bool m_created = false;
};

class CBrush {
public:
    CBrush() = default;
    CBrush(const CBrush&) = delete;
    CBrush& operator=(const CBrush&) = delete;

    bool CreateSolidBrush(COLORREF colour);
    bool DeleteObject();
    bool IsCreated() const { return m_created; }
    Pixel GetPixel() const { return m_pixel; }

private:
    Pixel m_pixel = ToPixel(0);
    bool m_created = false;
};
