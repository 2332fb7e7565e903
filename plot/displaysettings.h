#pragma once
// How the views are drawn, as one value: the spectrum's options (averaging,
// holds, noise floor, level range, markers, centre frequency), the
// waterfall's colour map, time scale and colour offset, and the scale in
// device pixels per logical pixel. The command line fills it, the window
// applies it and reports it back, and --screenshot and the caption take it.
// The defaults are the plain picture.
#include "plot/colormap.h"
#include "plot/viewoptions.h"

struct DisplaySettings {
    ViewOptions view;
    ColorMap colorMap = ColorMap::Classic;
    bool timeScale = false;
    // The waterfall's colour offset in dB, the colour slider's value.
    int colorOffset = 0;
    // Device pixels per logical pixel; 0 leaves it to the screen. Qt takes
    // it when the application starts, so the window reports the ratio it
    // draws at rather than applying it.
    double scale = 0;

    bool operator==(const DisplaySettings&) const = default;
};
