// The waterfall view: one new coloured line per drawing into the plot area's
// surface, which is twice as high as the view so that every line is drawn
// twice, one view height apart, and scrolling is only the copy's start row.
#include "plot/pixels.h"
#include "plot/plotarea.h"

#include <algorithm>
#include <vector>

void CPlotArea::DrawWaterfall(CDC* dc, int len, const BinRange& bins, const ViewScale& scale,
                              ColorMap map) {
    if (m_pOldBitmap == nullptr)
        return;
    std::vector<double> levels(std::max(len, 0));
    ComputeLevels(len, levels.data());
    DrawWaterfallLevels(dc, levels.data(), len, bins, scale, map);
}

void CPlotArea::DrawWaterfallLevels(CDC* dc, const double* levels, int len, const BinRange& range,
                                    const ViewScale& scale, ColorMap map) {
    if (m_pOldBitmap == nullptr)
        return;
    AddWaterfallLine(levels, len, range, scale, map);
    DrawWaterfallView(dc);
}

void CPlotArea::AddWaterfallLine(const double* levels, int len, const BinRange& range,
                                 const ViewScale& scale, ColorMap map) {
    const int first = range.first;
    const int last = range.last;
    if (m_pOldBitmap == nullptr)
        return;
    const int W = m_rect.Width();
    const int H = m_rect.Height();
    const int bins = std::max(len, 0);

    // The range is kept within the levels, so that no bin outside them is
    // ever read; a range given within them is unchanged.
    const int lo = std::clamp(first, 0, bins);
    const int hi = std::clamp(last, 0, bins);
    const int columns = hi - lo;
    const double binWidth = static_cast<double>(W) / columns;

    // A line is lineWidth rows high: as many one-row steps with the same
    // spectrum, each drawn twice, one view height apart.
    std::vector<int> rows(static_cast<std::size_t>(scale.lineWidth));
    for (int& row : rows) {
        row = m_nRow;
        m_nRow = m_nRow - 1 >= 1 ? m_nRow - 1 : H;
    }

    // Each column's pen is deselected before it is deleted: a pen must not
    // be deleted while a context still holds it.
    for (int j = 0; j < columns; ++j) {
        const int x0 = plotpx::Trunc(j * binWidth);
        const int x1 = plotpx::Trunc((j + 1) * binWidth);
        const double value =
            (static_cast<double>(m_nColorOffset) + levels[lo + j]) / kColourScaleDecibels;
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, MapToColor(map, value));
        CPen* previous = m_memDC.SelectObject(&pen);
        for (const int y : rows) {
            m_memDC.MoveTo(x0, y);
            m_memDC.LineTo(x1, y);
            m_memDC.MoveTo(x0, y + H);
            m_memDC.LineTo(x1, y + H);
        }
        m_memDC.SelectObject(previous);
        pen.DeleteObject();
    }

    m_nShownRow = rows.back();
}

void CPlotArea::DrawWaterfallView(CDC* dc) const {
    if (m_pOldBitmap == nullptr || m_nShownRow < 0)
        return;
    // Rows y .. y + H - 1 from the newest row on; rows the surface does not
    // have (it may have shrunk under a larger row) are left out of the copy.
    // The copy only reads the surface's context.
    dc->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), const_cast<CDC*>(&m_memDC),
               0, m_nShownRow, SRCCOPY);
}

COLORREF CPlotArea::LevelToColor(double value) {
    return MapToColor(ColorMap::Classic, value);
}
