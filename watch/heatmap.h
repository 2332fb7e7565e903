#pragma once
// A picture of rtl_power rows: time down and frequency across, one pixel
// row per interval (the most common step between the rows' times) and one
// column per frequency step, each bin coloured by its level under a colour
// map from the data's 1st percentile (to a 65536th of the levels' range) to
// its largest level. Intervals with
// no row stay black, so that a gap in the log shows as one. Axes: UTC time
// on the left, frequency on top (kHz, or MHz at and above 1 MHz), and a
// colour scale with its two ends in dB at the bottom. Events are framed
// over the band and the time they lasted.
#include "gdi/dc.h"
#include "plot/colormap.h"
#include "watch/power_csv.h"

#include <functional>
#include <memory>
#include <string>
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

// Hands every row of the logs to the visitor, in any order, each time it is
// called; false, with the reason, when a log cannot be read. The picture
// reads the rows twice rather than keeping them, so that a week of logs
// takes no more memory than the picture.
using HeatmapRows = std::function<bool(const PowerCsvVisitor& visit, std::string* error)>;

// How the time axis is labelled: UTC dates and times, or, for rows timed
// from the Unix epoch by their time into a capture without times, hours,
// minutes and seconds from it.
enum class HeatmapTimeAxis { Utc, IntoCapture };

// No surface when there is no row to draw or the rows cannot be read (then
// with the reason in *error).
HeatmapPicture DrawHeatmap(const HeatmapRows& rows, const std::vector<HeatmapEvent>& events,
                           ColorMap map, std::string* error,
                           HeatmapTimeAxis axis = HeatmapTimeAxis::Utc);
HeatmapPicture DrawHeatmap(const std::vector<PowerCsvRow>& rows,
                           const std::vector<HeatmapEvent>& events, ColorMap map,
                           HeatmapTimeAxis axis = HeatmapTimeAxis::Utc);
