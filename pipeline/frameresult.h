#pragma once
// What a frame measures, worked out once when it arrives (see
// pipeline/framepipeline.h) and read by everything that shows or reports it:
// the window's views, --dump, --export. Levels are in dB, one per bin in
// display order (the centre frequency at bin BIN_COUNT / 2).
#include "pipeline/frame.h"
#include "plot/plotarea.h"
#include "plot/viewoptions.h"

#include <optional>
#include <vector>

// A listed peak: its bin, its frequency offset and its level in the shown
// levels (its distance above the noise floor is level - Floor()).
struct PeakReading {
    int bin = -1;
    double kHz = 0.0;
    double level = 0.0;
};

// A marker's bin, frequency offset and level in the shown levels.
struct MarkerReading {
    int bin = -1;
    double kHz = 0.0;
    double level = 0.0;
};

struct FrameResult {
    // The frame the figures are of; number 0 before the first.
    Frame frame;
    // The options the figures were worked out under.
    ViewOptions options;
    // The frame's own levels.
    std::vector<double> levels;
    // The levels the spectrum's trace, its peaks and its floor use: the
    // average while one is under way, else the frame's own.
    std::vector<double> shown;
    // How many frames the shown levels are the mean of: 1 unless an
    // average is under way.
    int averaged = 1;
    // The holds; each empty while off or before its first frame.
    std::vector<double> max;
    std::vector<double> min;
    // The shown levels' ten strongest local maxima, strongest first, -1 for
    // empty entries (CPlotArea::FindPeaks).
    int peaks[CPlotArea::PEAK_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // The strongest LISTED_PEAKS of them, the peak list's rows.
    std::vector<PeakReading> listed;
    // The noise floor of the shown levels (plot/noisefloor.h). Most frames
    // are shown without it, so it is worked out on its first read and kept
    // with the levels; like the rest of the result it is read from one
    // thread at a time.
    double Floor() const;
    // The floor once worked out; empty until then and after new levels.
    mutable std::optional<double> floorOnce;
    // The markers' readings, for each marker on a bin.
    std::optional<MarkerReading> markerA;
    std::optional<MarkerReading> markerB;
};
