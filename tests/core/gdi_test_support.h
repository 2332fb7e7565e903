#pragma once
// Helpers for pixel-level tests of the drawing layer.
#include "gdi/dc.h"

#include <ostream>
#include <set>
#include <utility>
#include <vector>

// How a failing comparison shows a rectangle.
inline void PrintTo(const CRect& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace gditest {

// A colour no drawing in the tests uses, to tell untouched pixels apart.
constexpr COLORREF kUntouched = RGB(1, 2, 3);

using PixelSet = std::set<std::pair<int, int>>; // (x, y)

// A surface of the given size filled with kUntouched.
inline void Clear(CSurfaceDC& dc, COLORREF colour = kUntouched) {
    CBrush brush;
    brush.CreateSolidBrush(colour);
    const CRect all{0, 0, dc.Bitmap().Width(), dc.Bitmap().Height()};
    dc.FillRect(&all, &brush);
}

// Every pixel whose colour is not kUntouched.
inline PixelSet Touched(CSurfaceDC& dc) {
    PixelSet touched;
    for (int y = 0; y < dc.Bitmap().Height(); ++y) {
        for (int x = 0; x < dc.Bitmap().Width(); ++x) {
            if (dc.GetPixel(x, y) != kUntouched) {
                touched.insert({x, y});
            }
        }
    }
    return touched;
}

// Every pixel of the given colour.
inline PixelSet WithColour(CSurfaceDC& dc, COLORREF colour) {
    PixelSet found;
    for (int y = 0; y < dc.Bitmap().Height(); ++y) {
        for (int x = 0; x < dc.Bitmap().Width(); ++x) {
            if (dc.GetPixel(x, y) == colour) {
                found.insert({x, y});
            }
        }
    }
    return found;
}

// The pixels of the block left .. right-1, top .. bottom-1.
inline PixelSet Block(int left, int top, int right, int bottom) {
    PixelSet block;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            block.insert({x, y});
        }
    }
    return block;
}

inline std::vector<Pixel> Snapshot(CSurfaceDC& dc) {
    const CBitmap& bitmap = dc.Bitmap();
    return std::vector<Pixel>(bitmap.Bits(), bitmap.Bits() + bitmap.Width() * bitmap.Height());
}

// A pen of the given colour and width selected into dc for the life of this
// object.
class ScopedPen {
public:
    ScopedPen(CDC& dc, COLORREF colour, int width = 1) : m_dc(dc) {
        m_pen.CreatePen(PS_SOLID, width, colour);
        m_old = dc.SelectObject(&m_pen);
    }
    ~ScopedPen() { m_dc.SelectObject(m_old); }

private:
    CDC& m_dc;
    CPen m_pen;
    CPen* m_old;
};

} // namespace gditest
