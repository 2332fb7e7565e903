#pragma once
// A picture of rtl_power rows: time down and frequency across, one pixel
// row per interval (the most common step between the rows' times) and one
// column per frequency step, each bin coloured by its level under a colour
// map from the data's 1st percentile to its largest level. Intervals with
// no row stay black, so that a gap in the log shows as one. Axes: UTC time
// on the left, frequency on top (kHz, or MHz at and above 1 MHz), and a
// colour scale with its two ends in dB at the bottom. Events are framed
// over the band and the time they lasted.
#include "gdi/dc.h"
#include "plot/colormap.h"
#include "watch/power_csv.h"

#include <memory>
#include <vector>

struct HeatmapEvent {
    WallClock::time_point start;
    WallClock::time_point end;
    double lowHz = 0.0;
    double highHz = 0.0;
};

// The largest picture of data, each way, in pixels: more intervals or
// frequency steps than this are merged, keeping each pixel's largest level.
constexpr int kHeatmapMaxSide = 4096;

struct HeatmapPicture {
    std::unique_ptr<CSurfaceDC> surface;
    // Where the data lies in the picture.
    CRect plot;
    // The levels at the colour scale's dark and bright ends.
    double lowDb = 0.0;
    double highDb = 0.0;
};

// Null when there is no row to draw.
HeatmapPicture DrawHeatmap(const std::vector<PowerCsvRow>& rows,
                           const std::vector<HeatmapEvent>& events, ColorMap map);
