// The spectrum view: trace, frequency grid, peak list with boxes and the
// cursor line, drawn straight into the window's off-screen picture.
#include "plot/colours.h"
#include "plot/gridlabels.h"
#include "plot/labels.h"
#include "plot/pixels.h"
#include "plot/plotarea.h"
#include "plot/spectrumoverlay.h"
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
                             const SpectrumOverlay& overlay, const ViewScale& scale) const {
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

    for (const GridLine& grid : GridLines(sdc, fLo, fHi, W, overlay.centreHz)) {
        sdc.MoveTo(grid.x, 0);
        sdc.LineTo(grid.x, H);
        if (!grid.text.empty())
            sdc.TextOut(grid.x, H - scale.gridLabelRise, grid.text);
    }

    const spectrumoverlay::Geometry geometry{a, b, W, H, binWidth};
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

    for (int k = 0; k < LISTED_PEAKS && peaks[k] != -1; ++k) {
        const int p = peaks[k];
        sdc.TextOut(scale.peakListLeft, scale.peakRowPitch * k,
                    FormatPeakRow(k, BinToKHz(p, span, n), overlay.centreHz));
        if (p < a || p > b)
            continue;
        const int x = plotpx::Trunc((p - a) * binWidth);
        const int y = plotpx::RowFromBottom(H, heights[p]);
        // A frame lineWidth wide: nested one-pixel frames, inwards.
        const int half = scale.peakBoxHalf;
        for (int inset = 0; inset < line; ++inset) {
            const CRect box{x - half + inset, y - half + inset, x + half - inset, y + half - inset};
            sdc.FrameRect(&box, &boxBrush);
        }
        sdc.TextOut(x, y - scale.peakNumberRise, FormatPeakNumber(k));
    }
    if (bins > 0)
        spectrumoverlay::DrawRows(sdc, overlay, levels.data(), bins, peaks, span, scale);
    spectrumoverlay::DrawOptionsLine(sdc, overlay, W, scale);

    CPen markerPen;
    if (overlay.markers.Any() && bins > 0) {
        markerPen.CreatePen(PS_SOLID, line, plotcolour::kMarker);
        view.UsePen(&markerPen);
        spectrumoverlay::DrawMarks(sdc, overlay.markers, heights.data(), geometry, scale);
    }

    CPen cursorPen;
    cursorPen.CreatePen(PS_SOLID, line, plotcolour::kCursor);
    view.UsePen(&cursorPen);
    sdc.MoveTo(cursorX, 0);
    sdc.LineTo(cursorX, H);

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
