#pragma once
// Where the three views go in the client rectangle: a strip for the controls
// on top, the spectrum down to half height, the scope as a square of a quarter
// of the height in the top right corner over the spectrum, the waterfall from
// half height to the bottom. All in device pixels; the strip's height is the
// scale's.
#include "gdi/types.h"
#include "plot/viewscale.h"

struct PlotLayout {
    CRect spectrum;
    CRect scope;
    CRect waterfall;
};

// Rectangles are passed on as computed, even when a tiny client makes the
// spectrum's top lie below its bottom.
PlotLayout ComputePlotLayout(const CRect& client, const ViewScale& scale = ViewScale());
