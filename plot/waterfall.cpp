// The waterfall view: one new coloured line per drawing into the plot area's
// surface, which is twice as high as the view so that every line is drawn
// twice, one view height apart, and scrolling is only the copy's start row.
#include "plot/pixels.h"
#include "plot/plotarea.h"

#include <algorithm>
#include <vector>

namespace {

// The colour scale spans this many dB from black to red.
constexpr double kScaleDecibels = 60.0;
// Five ramp segments of 256 steps each across the scale.
constexpr double kScaleSteps = 1280.0;
constexpr int kSegmentSteps = 256;

} // namespace

void CPlotArea::DrawWaterfall(CDC* dc, int len, const BinRange& range, const ViewScale& scale) {
    const int first = range.first;
    const int last = range.last;
    if (m_pOldBitmap == nullptr)
        return;
    const int W = m_rect.Width();
    const int H = m_rect.Height();
    const int bins = std::max(len, 0);

    std::vector<double> levels(bins);
    ComputeLevels(len, levels.data());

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
            (static_cast<double>(m_nColorOffset) + levels[lo + j]) / kScaleDecibels;
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, LevelToColor(value));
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

    // Rows y .. y + H - 1 from the newest row on; rows the surface does not
    // have (it may have shrunk under a larger row) are left out of the copy.
    m_nShownRow = rows.back();
    dc->BitBlt(m_rect.left, m_rect.top, W, H, &m_memDC, 0, m_nShownRow, SRCCOPY);
}

COLORREF CPlotArea::LevelToColor(double value) {
    const double product = value * kScaleSteps;
    // Only a product whose truncation an int holds is converted; anything
    // else, NaN included, counts as below the scale.
    int n = -2147483647 - 1;
    if (product > -2147483649.0 && product < 2147483648.0)
        n = static_cast<int>(product);
    if (n < 0)
        return RGB(0, 0, 0);
    const int s = n / kSegmentSteps;
    const int r = n - kSegmentSteps * s;
    switch (s) {
    case 0:
        return RGB(0, 0, r); // black to blue
    case 1:
        return RGB(0, r, 255); // blue to cyan
    case 2:
        return RGB(0, 255, 255 - r); // cyan to green
    case 3:
        return RGB(r, 255, 0); // green to yellow
    case 4:
        return RGB(255, 255 - r, 0); // yellow to red
    default:
        return RGB(255, 0, 0); // red
    }
}
