#pragma once
// Basic value types of the drawing layer: colours, points and rectangles.
#include <cstdint>

// A colour as 0x00BBGGRR, red in the low byte.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// Pixels are stored as 0xFFRRGGBB, the display's native order, which a Qt
// RGB32 image wraps without copying. A COLORREF is converted once, when a pen
// or brush is made, never per pixel.
using Pixel = std::uint32_t;

constexpr Pixel ToPixel(COLORREF c) {
    return 0xFF000000u | (static_cast<Pixel>(GetRValue(c)) << 16) |
           (static_cast<Pixel>(GetGValue(c)) << 8) | static_cast<Pixel>(GetBValue(c));
}
constexpr COLORREF FromPixel(Pixel p) {
    return RGB(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
               static_cast<int>(p & 0xFF));
}

struct CPoint {
    int x = 0;
    int y = 0;
};

struct CSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const CSize&, const CSize&) = default;
};

// left, top, right, bottom; the right column and bottom row are outside.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool PtInRect(CPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    friend bool operator==(const CRect&, const CRect&) = default;
};

constexpr int PS_SOLID = 0;
constexpr std::uint32_t SRCCOPY = 0x00CC0020;
