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
// The hold traces and the markers, apart from the white trace and from each
// other.
constexpr COLORREF kMaxHold = RGB(255, 150, 40);
constexpr COLORREF kMinHold = RGB(70, 170, 255);
constexpr COLORREF kMarker = RGB(255, 230, 0);
// The events of a capture's triggers on its overview.
constexpr COLORREF kEventMark = RGB(255, 60, 200);

// I/Q scope.
constexpr COLORREF kScopeGround = RGB(100, 100, 100);
constexpr COLORREF kScopeAxes = RGB(200, 200, 200);
constexpr COLORREF kScopeDots = RGB(255, 0, 0);

} // namespace plotcolour
