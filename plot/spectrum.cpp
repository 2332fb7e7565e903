// The spectrum view: trace, frequency grid, peak list with boxes and the
// cursor line, drawn straight into the window's off-screen picture.
#include "plot/colours.h"
#include "plot/gridlabels.h"
#include "plot/labels.h"
#include "plot/pixels.h"
#include "plot/plotarea.h"
#include "plot/spectrumoverlay.h"
#include "plot/textplaces.h"
#include "plot/viewcontext.h"

#include <algorithm>
#include <vector>

void CPlotArea::DrawSpectrum(CDC* dc, int n, double span, const BinRange& range, int cursorX,
                             double top, const ViewScale& scale) const {
    SpectrumOverlay plain;
    plain.range.top = top;
    DrawSpectrum(dc, n, span, range, cursorX, plain, scale);
}

void CPlotArea::DrawSpectrum(CDC* dc, int n, double span, const BinRange& range, int cursorX,
                             const SpectrumOverlay& overlay, const ViewScale& scale,
                             std::vector<SpectrumText>* drawn) const {
    const int first = range.first;
    const int last = range.last;
    const int W = m_rect.Width();
    const int H = m_rect.Height();
    const int bins = std::max(n, 0);
    // A trace of the overlay's levels or holds needs one level per bin.
    const auto fits = [bins](const std::vector<double>* levels) {
        return levels != nullptr && static_cast<int>(levels->size()) == bins && bins > 0;
    };

    std::vector<double> levels(bins);
    std::vector<double> heights(bins);
    if (fits(overlay.levels))
        levels = *overlay.levels;
    else
        ComputeLevels(n, levels.data());
    heights = levels;
    int peaks[PEAK_COUNT];
    if (fits(overlay.levels) && overlay.peaks != nullptr)
        std::copy_n(overlay.peaks, PEAK_COUNT, peaks);
    else
        FindPeaks(heights.data(), bins, peaks);
    for (double& h : heights)
        h = overlay.range.Height(h, H);

    // The range is kept within the bins, so that no level outside the array
    // is ever read; a range given within them is unchanged.
    const int lastBin = std::max(bins - 1, 0);
    const int a = std::clamp(first, 0, lastBin);
    const int b = std::clamp(last, 0, lastBin);
    const double fLo = BinToKHz(a, span, n);
    const double fHi = BinToKHz(b, span, n);
    // Infinite for a single bin: then there is no trace point, and a box on
    // that bin lands on the left edge through plotpx::Trunc.
    const double binWidth = static_cast<double>(W) / (b - a);

    CBrush ground;
    ground.CreateSolidBrush(plotcolour::kSpectrumGround);
    CBrush boxBrush;
    boxBrush.CreateSolidBrush(plotcolour::kPeakBox);

    CViewContext view(dc, m_rect);
    CDC& sdc = view.DC();
    const CRect whole{0, 0, W, H};
    sdc.FillRect(&whole, &ground);

    // Lines are lineWidth wide, reaching right of and below their points:
    // the bottom line covers the last lineWidth rows.
    const int line = scale.lineWidth;
    CPen gridPen;
    gridPen.CreatePen(PS_SOLID, line, plotcolour::kGrid);
    view.UsePen(&gridPen);
    sdc.MoveTo(0, H - line);
    sdc.LineTo(W, H - line);

    sdc.SetBkColor(plotcolour::kTextBackground);
    sdc.SetTextColor(plotcolour::kText);
    sdc.SetFontPixelSize(scale.fontPixels);

    const spectrumoverlay::Geometry geometry{a, b, W, H, binWidth};
    // Where the spectrum's own texts stand, the same with the overlay or
    // without it.
    const auto gridLabelAt = [&](const GridLine& grid) {
        return CPoint{grid.x, H - scale.gridLabelRise};
    };
    const auto peakRowAt = [&](int k) {
        return CPoint{scale.peakListLeft, scale.peakRowPitch * k};
    };
    const auto peakNumberAt = [&](int p) {
        return CPoint{geometry.X(p), plotpx::RowFromBottom(H, heights[p]) - scale.peakNumberRise};
    };
    const std::vector<GridLine> grid = GridLines(sdc, fLo, fHi, W, overlay.centreHz);
    const auto listed = [&peaks](int k) { return k < LISTED_PEAKS && peaks[k] != -1; };

    // The overlay's texts find their places among the spectrum's own before
    // anything is drawn; without them nothing need be measured.
    CTextPlaces places(sdc, whole, spectrumoverlay::Covered(overlay, W));
    if (overlay.snr || overlay.markers.Any() || !overlay.optionsLine.empty() || drawn != nullptr) {
        for (const GridLine& line : grid)
            if (!line.text.empty())
                places.Fix(SpectrumTextKind::GridLabel, gridLabelAt(line), line.text);
        for (int k = 0; listed(k); ++k) {
            places.Fix(SpectrumTextKind::PeakRow, peakRowAt(k),
                       FormatPeakRow(k, BinToKHz(peaks[k], span, n), overlay.centreHz));
            if (peaks[k] >= a && peaks[k] <= b)
                places.Fix(SpectrumTextKind::PeakNumber, peakNumberAt(peaks[k]),
                           FormatPeakNumber(k));
        }
        spectrumoverlay::PlaceTexts(places, overlay, levels.data(), heights.data(), bins, peaks,
                                    span, geometry, scale);
    }

    for (const GridLine& line : grid) {
        sdc.MoveTo(line.x, 0);
        sdc.LineTo(line.x, H);
        if (!line.text.empty()) {
            const CPoint at = gridLabelAt(line);
            sdc.TextOut(at.x, at.y, line.text);
        }
    }

    CPen minPen;
    CPen maxPen;
    if (fits(overlay.minHold)) {
        minPen.CreatePen(PS_SOLID, line, plotcolour::kMinHold);
        view.UsePen(&minPen);
        spectrumoverlay::DrawHoldTrace(sdc, *overlay.minHold, overlay.range, geometry);
    }
    if (fits(overlay.maxHold)) {
        maxPen.CreatePen(PS_SOLID, line, plotcolour::kMaxHold);
        view.UsePen(&maxPen);
        spectrumoverlay::DrawHoldTrace(sdc, *overlay.maxHold, overlay.range, geometry);
    }

    CPen tracePen;
    tracePen.CreatePen(PS_SOLID, line, plotcolour::kTrace);
    view.UsePen(&tracePen);
    CPoint previous{0, H};
    // Bin b itself has no point: it would fall on the right edge.
    for (int i = 0; i < b - a; ++i) {
        const CPoint point{plotpx::Trunc(i * binWidth), plotpx::RowFromBottom(H, heights[a + i])};
        sdc.MoveTo(previous.x, previous.y);
        sdc.LineTo(point.x, point.y);
        previous = point;
    }

    for (int k = 0; listed(k); ++k) {
        const int p = peaks[k];
        const CPoint row = peakRowAt(k);
        sdc.TextOut(row.x, row.y, FormatPeakRow(k, BinToKHz(p, span, n), overlay.centreHz));
        if (p < a || p > b)
            continue;
        const int x = geometry.X(p);
        const int y = plotpx::RowFromBottom(H, heights[p]);
        // A frame lineWidth wide: nested one-pixel frames, inwards.
        const int half = scale.peakBoxHalf;
        for (int inset = 0; inset < line; ++inset) {
            const CRect box{x - half + inset, y - half + inset, x + half - inset, y + half - inset};
            sdc.FrameRect(&box, &boxBrush);
        }
        const CPoint number = peakNumberAt(p);
        sdc.TextOut(number.x, number.y, FormatPeakNumber(k));
    }
    spectrumoverlay::DrawRows(sdc, places);

    CPen markerPen;
    if (overlay.markers.Any() && bins > 0) {
        markerPen.CreatePen(PS_SOLID, line, plotcolour::kMarker);
        view.UsePen(&markerPen);
        spectrumoverlay::DrawMarks(sdc, overlay.markers, heights.data(), geometry, scale, places);
    }

    CPen cursorPen;
    cursorPen.CreatePen(PS_SOLID, line, plotcolour::kCursor);
    view.UsePen(&cursorPen);
    sdc.MoveTo(cursorX, 0);
    sdc.LineTo(cursorX, H);

    if (drawn != nullptr)
        *drawn = places.Texts();

    view.Release();
    gridPen.DeleteObject();
    tracePen.DeleteObject();
    cursorPen.DeleteObject();
    minPen.DeleteObject();
    maxPen.DeleteObject();
    markerPen.DeleteObject();
    ground.DeleteObject();
    boxBrush.DeleteObject();
}
