#include "plot/spectrumoverlay.h"

#include "gdi/dc.h"
#include "plot/colours.h"
#include "plot/labels.h"
#include "plot/noisefloor.h"
#include "plot/pixels.h"
#include "plot/plotarea.h"
#include "plot/viewscale.h"

namespace spectrumoverlay {

int Geometry::X(int bin) const {
    return plotpx::Trunc((bin - first) * binWidth);
}

void DrawHoldTrace(CDC& dc, const std::vector<double>& levels, const LevelRange& range,
                   const Geometry& g) {
    // The main trace's points, bin last excluded; it starts on its first
    // point rather than rising from the corner.
    for (int i = 0; i < g.last - g.first; ++i) {
        const int x = plotpx::Trunc(i * g.binWidth);
        const int y = plotpx::RowFromBottom(g.h, range.Height(levels[g.first + i], g.h));
        if (i == 0)
            dc.MoveTo(x, y);
        else
            dc.LineTo(x, y);
    }
}

std::vector<std::string> RowTexts(const SpectrumOverlay& overlay, const double* levels, int bins,
                                  const int* peaks, double span) {
    std::vector<std::string> rows;
    if (overlay.snr) {
        // The floor worked out with the levels where it came with them.
        const bool given = overlay.floor && overlay.levels != nullptr &&
                           static_cast<int>(overlay.levels->size()) == bins;
        const double floor = given ? *overlay.floor : NoiseFloor(levels, bins);
        rows.push_back(FormatFloorRow(floor));
        for (int k = 0; k < CPlotArea::LISTED_PEAKS && peaks[k] != -1; ++k)
            rows.push_back(FormatSnrRow(k, levels[peaks[k]], levels[peaks[k]] - floor));
    }
    const auto valid = [bins](int bin) { return bin >= 0 && bin < bins; };
    const Markers& m = overlay.markers;
    if (valid(m.a))
        rows.push_back(FormatMarker('A', BinToKHz(m.a, span, bins), levels[m.a], overlay.centreHz));
    if (valid(m.b))
        rows.push_back(FormatMarker('B', BinToKHz(m.b, span, bins), levels[m.b], overlay.centreHz));
    if (valid(m.a) && valid(m.b))
        rows.push_back(FormatMarkerDelta(BinToKHz(m.b, span, bins) - BinToKHz(m.a, span, bins),
                                         levels[m.b] - levels[m.a]));
    return rows;
}

void DrawRows(CDC& dc, const SpectrumOverlay& overlay, const double* levels, int bins,
              const int* peaks, double span, const ViewScale& scale) {
    // Below the place of the peak list's last row, whether it is there or
    // not, so that these rows stand still as peaks come and go.
    int row = CPlotArea::LISTED_PEAKS;
    for (const std::string& text : RowTexts(overlay, levels, bins, peaks, span))
        dc.TextOut(scale.peakListLeft, scale.peakRowPitch * row++, text);
}

void DrawMarks(CDC& dc, const Markers& markers, const double* heights, const Geometry& g,
               const ViewScale& scale) {
    const COLORREF text = dc.SetTextColor(plotcolour::kMarker);
    const int s = scale.peakBoxHalf;
    for (const auto& [bin, name] : {std::pair{markers.a, "A"}, std::pair{markers.b, "B"}}) {
        if (bin == Markers::NONE || bin < g.first || bin > g.last)
            continue;
        const int x = g.X(bin);
        const int y = plotpx::RowFromBottom(g.h, heights[bin]);
        // A V whose tip touches the trace's point, its letter at the right.
        dc.MoveTo(x - s, y - 2 * s);
        dc.LineTo(x, y);
        dc.LineTo(x + s + 1, y - 2 * s - 1);
        const int letterHeight = dc.GetTextExtent(name).cy;
        dc.TextOut(x + s + scale.lineWidth, y - 2 * s - letterHeight, name);
    }
    dc.SetTextColor(text);
}

void DrawOptionsLine(CDC& dc, const SpectrumOverlay& overlay, int w, const ViewScale& scale) {
    if (overlay.optionsLine.empty())
        return;
    const int right = overlay.optionsRight < 0 ? w : overlay.optionsRight;
    const int width = dc.GetTextExtent(overlay.optionsLine).cx;
    dc.TextOut(right - scale.peakListLeft - width, 0, overlay.optionsLine);
}

} // namespace spectrumoverlay
