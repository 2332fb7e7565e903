#pragma once
// What the spectrum may draw beyond its plain picture: levels of its own to
// show (the average) in place of the ring's, the hold traces, the markers,
// the noise floor with each listed peak's distance from it, a level range
// and the line that says which options are on. The defaults draw nothing
// more and change nothing: the picture is the plain one, pixel for pixel.
#include "plot/levelrange.h"
#include "plot/markers.h"
#include "plot/textplaces.h"

#include <optional>
#include <string>
#include <vector>

class CDC;
struct ViewScale;

struct SpectrumOverlay {
    // Each used only when it holds one level per bin.
    const std::vector<double>* levels = nullptr;
    // The peaks of `levels` (PEAK_COUNT bins, as CPlotArea::FindPeaks gives
    // them) and their noise floor where the caller has worked them out;
    // the spectrum finds them itself otherwise.
    const int* peaks = nullptr;
    std::optional<double> floor;
    const std::vector<double>* maxHold = nullptr;
    const std::vector<double>* minHold = nullptr;
    LevelRange range;
    Markers markers;
    bool snr = false;
    // The receiver's centre in Hz: the grid's labels, the peak list and the
    // markers' lines then give absolute frequencies.
    std::optional<double> centreHz;
    std::string optionsLine;
    // The x in the view's own pixels where the options line must end (the
    // scope's left edge, which covers the spectrum's top-right corner); the
    // view's width when negative.
    int optionsRight = -1;
    // The y where that cover ends (the scope's bottom), 0 for none: the
    // overlay's texts keep out from under it, and the options line goes just
    // below it, at the view's right, when its own place is taken.
    int coverBottom = 0;
};

// The pieces, each drawn by the spectrum at its place in the drawing order.
// heights are pixels above the bottom edge, one per bin; bins first .. last
// are shown, binWidth pixels apart, in a view of width w and height h.
namespace spectrumoverlay {

struct Geometry {
    int first, last, w, h;
    double binWidth;
    int X(int bin) const;
};

// A hold's trace, drawn exactly as the main trace is, in the current pen.
void DrawHoldTrace(CDC& dc, const std::vector<double>& levels, const LevelRange& range,
                   const Geometry& g);
// The texts of the floor and SNR rows and of the markers' lines, top to
// bottom: the floor, each listed peak's SNR (peaks ends at its first -1 or
// after the listed count), A, B and B−A; a marker outside 0 .. bins - 1 has
// no line. levels holds bins levels, span is in kHz.
std::vector<std::string> RowTexts(const SpectrumOverlay& overlay, const double* levels, int bins,
                                  const int* peaks, double span);

// The part of a view w pixels wide that the overlay's cover lies over.
CRect Covered(const SpectrumOverlay& overlay, int w);

// Places the overlay's texts among the spectrum's own, which `places`
// already holds, so that no two texts overlap. Each claims a place in this
// order, and one that finds its place taken by a text before it, or its
// box not wholly inside the view and off the cover, is left out:
//   1. the spectrum's own texts, which always stay where they stand: the
//      grid labels, the peak list and the peaks' numbers;
//   2. the options line, in the top-right corner left of the cover, else
//      just under the cover at the view's right;
//   3. RowTexts' rows, top to bottom, from the row after the peak list's
//      last possible row, whether it is there or not, each in a row of its
//      own even where one above it is left out, so that the rows stand
//      still as peaks come and go; in a short view they are left out from
//      the bottom up: B−A, B, A, the SNR rows 2, 1 and 0, the floor;
//   4. each marker's letter, right of its mark, else left of it, else
//      above where a peak's number on its point would stand.
// heights are the levels in pixels above the bottom edge.
void PlaceTexts(CTextPlaces& places, const SpectrumOverlay& overlay, const double* levels,
                const double* heights, int bins, const int* peaks, double span, const Geometry& g,
                const ViewScale& scale);

// The placed rows and options line, in the current text colour.
void DrawRows(CDC& dc, const CTextPlaces& places);
// Each marker's mark on the trace, in the current pen, and its placed letter.
void DrawMarks(CDC& dc, const Markers& markers, const double* heights, const Geometry& g,
               const ViewScale& scale, const CTextPlaces& places);

} // namespace spectrumoverlay
