#pragma once
// The views' fixed sizes on a screen whose device pixels are s times smaller
// than its logical ones. Every figure is worked out once from s: its size at
// a scale of 1 times s, rounded to whole device pixels, never below one. The
// defaults are the figures at a scale of 1.
#include "gdi/font.h"

struct ViewScale {
    // The device pixel ratio s itself, for sizes that are not whole pixels
    // (the scope's pixels per unit of sample value).
    double ratio = 1.0;
    // Height of the strip that holds the controls above the views.
    int stripHeight = 40;
    // Width of every pen, the peak boxes' frames and the waterfall's lines.
    int lineWidth = 1;
    // The spectrum's text: the font's size, the grid labels' rise above the
    // bottom edge, the peak list's left edge and row pitch, and how far a
    // box's number stands above the box's centre.
    int fontPixels = DEFAULT_FONT_PIXELS;
    int gridLabelRise = 20;
    int peakListLeft = 20;
    int peakRowPitch = 18;
    int peakNumberRise = 22;
    // A peak's box reaches this far either side of the peak's point.
    int peakBoxHalf = 5;
    // Side of a scope dot.
    int dotSize = 2;
    // The waterfall's time scale: a tick's length from the view's left edge,
    // and its label's left edge.
    int timeTickLength = 6;
    int timeLabelLeft = 9;

    // The figures for ratio s. A ratio that is not a positive number gives
    // the figures of a scale of 1.
    static ViewScale ForRatio(double s);
};
