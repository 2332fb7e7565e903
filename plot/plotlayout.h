#pragma once
// Where the three views go in the client rectangle: a strip for the controls
// on top, the spectrum down to half height, the scope as a square of a quarter
// of the height (at most the views' width) in the top right corner over the
// spectrum, the waterfall from
// half height to the bottom. All in device pixels; the strip's height is the
// scale's.
//
// The views grow with the client up to three 4K screens each way, no
// further: their surfaces, and the memory and time they take, stay bounded
// however large the window is made, and the rest of a larger client shows
// the window's colour, as the strip does.
#include "gdi/types.h"
#include "plot/viewscale.h"

// The largest width and height of the views, in device pixels: a window over
// three 4K screens side by side, or one 8K screen, shows them whole.
inline constexpr int MAX_VIEWS_WIDTH = 3 * 3840;
inline constexpr int MAX_VIEWS_HEIGHT = 3 * 2160;

struct PlotLayout {
    CRect spectrum;
    CRect scope;
    CRect waterfall;
};

// Rectangles are passed on as computed, even when a tiny client makes the
// spectrum's top lie below its bottom.
PlotLayout ComputePlotLayout(const CRect& client, const ViewScale& scale = ViewScale());

// The least client height, in device pixels, at which every view shows a few
// rows: the spectrum, the shortest, holds its first peak row above its grid
// labels; the waterfall and the scope are then taller than that.
int MinimumViewsHeight(const ViewScale& scale);
