#pragma once
// Where the three views go in the client rectangle: a strip for the controls
// on top, the spectrum down to half height, the scope as a square of a quarter
// of the height in the top right corner over the spectrum, the waterfall from
// half height to the bottom. All in device pixels.
#include "gdi/types.h"

// Height of the strip that holds the controls above the views.
constexpr int CONTROL_STRIP_HEIGHT = 40;

struct PlotLayout {
    CRect spectrum;
    CRect scope;
    CRect waterfall;
};

// Rectangles are passed on as computed, even when a tiny client makes the
// spectrum's top lie below its bottom.
PlotLayout ComputePlotLayout(const CRect& client);
