#include "plot/spectrumoverlay.h"

#include "gdi/dc.h"
#include "plot/colours.h"
#include "plot/labels.h"
#include "plot/noisefloor.h"
#include "plot/pixels.h"
#include "plot/plotarea.h"
#include "plot/viewscale.h"

#include <algorithm>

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

CRect Covered(const SpectrumOverlay& overlay, int w) {
    if (overlay.optionsRight < 0 || overlay.coverBottom <= 0)
        return CRect{};
    return CRect{overlay.optionsRight, 0, w, overlay.coverBottom};
}

void PlaceTexts(CTextPlaces& places, const SpectrumOverlay& overlay, const double* levels,
                const double* heights, int bins, const int* peaks, double span, const Geometry& g,
                const ViewScale& scale) {
    if (!overlay.optionsLine.empty()) {
        // Within the view, so that the sums below stay ints.
        const int right = overlay.optionsRight < 0 ? g.w : std::min(overlay.optionsRight, g.w);
        const int width = places.Box({0, 0}, overlay.optionsLine).Width();
        std::vector<CPoint> corner{{right - scale.peakListLeft - width, 0}};
        // Only a cover that ends within the view leaves room under it.
        if (Covered(overlay, g.w) != CRect{} && overlay.coverBottom < g.h)
            corner.push_back({g.w - scale.peakListLeft - width, overlay.coverBottom});
        places.Claim(SpectrumTextKind::OptionsLine, corner, overlay.optionsLine);
    }
    if (bins <= 0)
        return;
    // Each row in a place of its own, as the order in the header says.
    int row = CPlotArea::LISTED_PEAKS;
    for (std::string& text : RowTexts(overlay, levels, bins, peaks, span))
        places.Claim(SpectrumTextKind::Row, {{scale.peakListLeft, scale.peakRowPitch * row++}},
                     std::move(text));

    const int s = scale.peakBoxHalf;
    for (const auto& [bin, name] :
         {std::pair{overlay.markers.a, "A"}, std::pair{overlay.markers.b, "B"}}) {
        if (bin == Markers::NONE || bin < g.first || bin > g.last)
            continue;
        const int x = g.X(bin);
        const int y = plotpx::RowFromBottom(g.h, heights[bin]);
        const CRect letter = places.Box({0, 0}, name);
        const int top = y - 2 * s - letter.Height();
        // Right of the mark's top, else left of it, else centred above where
        // a peak's number would stand on the same point.
        const int aboveNumber = y - scale.peakNumberRise - 1 - letter.Height();
        places.Claim(SpectrumTextKind::MarkerLetter,
                     {{x + s + scale.lineWidth, top},
                      {x - s - scale.lineWidth - letter.Width(), top},
                      {x - letter.Width() / 2, aboveNumber}},
                     name);
    }
}

void DrawRows(CDC& dc, const CTextPlaces& places) {
    for (const SpectrumText& text : places.Texts())
        if (text.kind == SpectrumTextKind::Row || text.kind == SpectrumTextKind::OptionsLine)
            dc.TextOut(text.box.left, text.box.top, text.text);
}

void DrawMarks(CDC& dc, const Markers& markers, const double* heights, const Geometry& g,
               const ViewScale& scale, const CTextPlaces& places) {
    const COLORREF text = dc.SetTextColor(plotcolour::kMarker);
    const int s = scale.peakBoxHalf;
    for (const auto& [bin, name] : {std::pair{markers.a, "A"}, std::pair{markers.b, "B"}}) {
        if (bin == Markers::NONE || bin < g.first || bin > g.last)
            continue;
        const int x = g.X(bin);
        const int y = plotpx::RowFromBottom(g.h, heights[bin]);
        // A V whose tip touches the trace's point.
        dc.MoveTo(x - s, y - 2 * s);
        dc.LineTo(x, y);
        dc.LineTo(x + s + 1, y - 2 * s - 1);
        for (const SpectrumText& letter : places.Texts())
            if (letter.kind == SpectrumTextKind::MarkerLetter && letter.text == name)
                dc.TextOut(letter.box.left, letter.box.top, letter.text);
    }
    dc.SetTextColor(text);
}

} // namespace spectrumoverlay
