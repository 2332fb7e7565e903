#pragma once
// The views' colours, 0x00BBGGRR. The waterfall's colour maps live in
// colormap.h.
#include "gdi/types.h"

namespace plotcolour {

// Spectrum.
constexpr COLORREF kSpectrumGround = RGB(10, 10, 10);
constexpr COLORREF kPeakBox = RGB(222, 222, 222);
constexpr COLORREF kGrid = RGB(100, 100, 100);
constexpr COLORREF kTrace = RGB(255, 255, 255);
constexpr COLORREF kCursor = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(200, 200, 200);
constexpr COLORREF kTextBackground = RGB(0, 0, 0);

// I/Q scope.
constexpr COLORREF kScopeGround = RGB(100, 100, 100);
constexpr COLORREF kScopeAxes = RGB(200, 200, 200);
constexpr COLORREF kScopeDots = RGB(255, 0, 0);

} // namespace plotcolour
