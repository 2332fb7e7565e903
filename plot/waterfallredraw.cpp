// The waterfall's surface drawn again from its kept lines, so that a new
// surface (after a resize) or new colours keep the history on view, each
// line across the bins it was drawn at.
//
// Every line was drawn lineWidth rows high, counting down the rows 1 .. H
// and wrapping from 1 to H, each row twice, H rows apart; the view shows H
// rows from the last row drawn. So the surface is a cycle of H rows: row s
// and row s + H hold the same, and k rows below the start of the next
// line's copy lies the line k / lineWidth lines older than it.
#include "plot/linecolours.h"
#include "plot/pixels.h"
#include "plot/plotarea.h"
#include "plot/waterfallhistory.h"

#include <algorithm>
#include <vector>

void ColourLine(const float* levels, int first, int columns, const LineColouring& colouring,
                std::vector<Pixel>& row) {
    const int W = static_cast<int>(row.size());
    std::fill(row.begin(), row.end(), ToPixel(RGB(0, 0, 0)));
    const double binWidth = static_cast<double>(W) / columns;
    for (int j = 0; j < columns; ++j) {
        const int x0 = std::max(plotpx::Trunc(j * binWidth), 0);
        const int x1 = std::min(plotpx::Trunc((j + 1) * binWidth), W);
        const double value =
            (static_cast<double>(colouring.offset) + static_cast<double>(levels[first + j])) /
            kColourScaleDecibels;
        if (x0 < x1)
            std::fill(row.begin() + x0, row.begin() + x1,
                      ToPixel(MapToColor(colouring.map, value)));
    }
}

void CPlotArea::RedrawWaterfall(const CWaterfallHistory& history, const ViewScale& scale,
                                const LineColouring* recolour) {
    if (m_pOldBitmap == nullptr || !m_bitmap.IsCreated())
        return;
    const int W = m_bitmap.Width();
    const int H = m_bitmap.Height() / 2;
    if (W < 1 || H < 1)
        return;
    const int lineWidth = std::max(scale.lineWidth, 1);

    // A row beyond the new height (the surface shrank under it) would put
    // the next lines and part of the view's copy outside the surface until
    // it had counted down, and a negative one (counted down in a view of
    // negative height) would put the kept lines before the surface; the same
    // place in the cycle lies within it.
    if (m_nRow > H || m_nRow < 0)
        m_nRow = ((m_nRow - 1) % H + H) % H + 1;
    // The row the next drawing starts its copy from: its line's top row.
    int start = m_nRow;
    for (int step = 1; step < lineWidth; ++step)
        start = start - 1 >= 1 ? start - 1 : H;

    auto surfaceRow = [&](int row) {
        return m_bitmap.Bits() + std::ptrdiff_t(row) * m_bitmap.Stride();
    };
    const Pixel black = ToPixel(RGB(0, 0, 0));
    for (int row = 0; row < 2 * H; ++row)
        std::fill_n(surfaceRow(row), W, black);

    // The kept lines that reach the view, below the next line's rows.
    const int shown = std::min(history.Size(), (H - 1) / lineWidth);
    std::vector<Pixel> line(W);
    for (int age = 0; age < shown; ++age) {
        const CWaterfallHistory::Line kept = history.At(age);
        const int bins = CWaterfallHistory::kLevelsPerLine;
        const int lo = std::clamp(kept.bins.first, 0, bins);
        const int columns = std::clamp(kept.bins.last, 0, bins) - lo;
        ColourLine(kept.levels, lo, columns, recolour != nullptr ? *recolour : kept.colouring,
                   line);
        for (int k = (age + 1) * lineWidth; k < std::min((age + 2) * lineWidth, H); ++k) {
            const int row = static_cast<int>((static_cast<long long>(start) + k) % H);
            std::copy(line.begin(), line.end(), surfaceRow(row));
            std::copy(line.begin(), line.end(), surfaceRow(row + H));
        }
    }
}
