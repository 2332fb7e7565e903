#pragma once
// A window stand-in for the view tests: a stand-alone context filled with a
// colour no view uses, so that whatever a view copies onto it shows.
#include "gdi/dc.h"

#include <vector>

constexpr COLORREF kUntouched = RGB(1, 2, 3);

class TestCanvas : public CSurfaceDC {
public:
    TestCanvas(int width, int height) : CSurfaceDC(width, height), m_width(width) {
        CBrush brush;
        brush.CreateSolidBrush(kUntouched);
        const CRect all{0, 0, width, height};
        FillRect(&all, &brush);
    }

    std::vector<COLORREF> Row(int y) const {
        std::vector<COLORREF> row(m_width);
        for (int x = 0; x < m_width; ++x)
            row[x] = GetPixel(x, y);
        return row;
    }

    // x positions in row y that have `colour`.
    std::vector<int> Find(int y, COLORREF colour) const {
        std::vector<int> found;
        for (int x = 0; x < m_width; ++x)
            if (GetPixel(x, y) == colour)
                found.push_back(x);
        return found;
    }

    bool Contains(COLORREF colour, int height) const {
        for (int y = 0; y < height; ++y)
            if (!Find(y, colour).empty())
                return true;
        return false;
    }

private:
    int m_width;
};

// COLORREF of a pixel of a bitmap (the waterfall's surface).
inline COLORREF SurfacePixel(const CBitmap& bitmap, int x, int y) {
    return FromPixel(bitmap.Bits()[y * bitmap.Width() + x]);
}
