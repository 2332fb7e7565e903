#pragma once
// What the mouse changes in the views, and the rules by which it does: the
// bin under the pointer, zooming the spectrum's bin range in and out around
// it, stepping the scope's gain, and the cursor line.
#include "gdi/types.h"
#include "plot/binrange.h"

#include <optional>

constexpr double SCOPE_GAIN_START = 1.0;
constexpr double SCOPE_GAIN_MAX = 100.0;
constexpr double SCOPE_GAIN_MIN = 0.1;

// The fractional bin under client x when the spectrum is `width` pixels wide:
// (last - first) * (x / width) + first, in that order. width must be > 0.
double BinUnderPointer(int x, int width, const BinRange& range);

// Half the range, centred on the whole bin under x; a range that would be
// narrower than 10 bins becomes the 11 bins c - 5 .. c + 5. Cut at bin 0 and
// LAST_BIN, never shifted. A width <= 0 changes nothing.
BinRange ZoomIn(const BinRange& range, int x, int width);
// One and a half times the range, centred the same way; the whole span once
// that would exceed LAST_BIN bins. A width <= 0 changes nothing.
BinRange ZoomOut(const BinRange& range, int x, int width);

double GainUp(double gain);
double GainDown(double gain);

// The views' state the mouse changes. Points are client points in device
// pixels; `scope` is the scope's rectangle and `spectrumWidth` the
// spectrum's width.
struct ViewState {
    BinRange bins = FULL_RANGE;
    double scopeGain = SCOPE_GAIN_START;
    // Outside every plot until the pointer first moves, so no cursor line
    // shows before then.
    int cursorX = -1;

    // A click in the scope steps its gain up (left) or down (right); a click
    // elsewhere zooms the bin range in (left) or out (right) around the bin
    // under the pointer.
    void LeftClick(CPoint point, const CRect& scope, int spectrumWidth);
    void RightClick(CPoint point, const CRect& scope, int spectrumWidth);
    // The cursor follows the pointer. The fractional bin under it, or none
    // (and nothing changes) when the spectrum has no width.
    std::optional<double> Move(CPoint point, int spectrumWidth);
};
