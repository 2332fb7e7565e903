/*
 * Holds the overview rows taken from a COverviewReader and paints them from a cached bitmap.
 * Refresh pulls rows when the reader's version changes and lowers the count of rows already
 * coloured. Draw rebuilds the bitmap only when the size, bins, colouring or row height change,
 * colours the rows not yet coloured, and blits it. It then draws the position line, the event bars
 * and the time scale over it. RowOfEnd maps a byte of the capture to a row through the rows'
 * first-frame ends; the position and the events both go through it.
 */
#include "app/window/overviewview.h"

#include "gdi/pen.h"
#include "plot/colours.h"
#include "plot/linecolours.h"
#include "plot/linetime.h"

#include <algorithm>
#include <cmath>

namespace {

// How wide an event's mark is, in rows' heights.
constexpr int kEventMarkRows = 4;

} // namespace

COverviewView::COverviewView(std::unique_ptr<COverviewReader> reader)
    : m_reader(std::move(reader)) {}

int COverviewView::RowsFor(int height, const ViewScale& scale) {
    // Row height is lineWidth, at least 1, and the result is at least 1: height 100 at lineWidth 3
    // gives 33, height 0 gives 1.
    return std::max(height / std::max(scale.lineWidth, 1), 1);
}

bool COverviewView::Refresh() {
    // Once complete, the reader is not asked again.
    if (m_complete)
        return false;
    // Done is read before the rows are fetched, so when it is true the fetch below comes after the
    // reader had finished.
    const bool done = m_reader->Done();
    const std::uint64_t version = m_reader->Version();
    // m_version starts at all ones, so the first call fetches unless the reader reports that very
    // value.
    if (version == m_version)
        return false;
    m_version = version;
    // The last row taken may have grown since: it is taken again.
    const int from = std::max(static_cast<int>(m_rows.size()) - 1, 0);
    std::vector<COverviewReader::Row> rows = m_reader->RowsFrom(from);
    m_rows.resize(static_cast<std::size_t>(from));
    for (COverviewReader::Row& row : rows)
        m_rows.push_back(std::move(row));
    // Rows from `from` on are recoloured at the next Draw, the refetched last row included.
    m_coloured = std::min(m_coloured, from);
    m_complete = done;
    return true;
}

void COverviewView::ColourRows(int first, const BinRange& bins, int lineWidth) {
    CBitmap& bitmap = m_picture->Bitmap();
    const int W = bitmap.Width();
    const int H = bitmap.Height();
    const int lo = std::clamp(bins.first, 0, CWaterfallHistory::kLevelsPerLine);
    const int columns = std::clamp(bins.last, 0, CWaterfallHistory::kLevelsPerLine) - lo;
    std::vector<Pixel> line(static_cast<std::size_t>(W));
    // Filled with minus infinity before the first row; each row's levels are then copied over its
    // start, at most one line's length.
    std::vector<float> levels(CWaterfallHistory::kLevelsPerLine, -INFINITY);
    for (int i = first; i < static_cast<int>(m_rows.size()); ++i) {
        const std::vector<float>& kept = m_rows[static_cast<std::size_t>(i)].levels;
        std::copy_n(kept.begin(), std::min<std::size_t>(kept.size(), levels.size()),
                    levels.begin());
        ColourLine(levels.data(), lo, columns, m_colouring, line);
        // A row fills lineWidth pixel lines, cut at the bitmap's bottom: row 3 at lineWidth 4
        // fills y 12 to 15.
        for (int y = i * lineWidth; y < std::min((i + 1) * lineWidth, H); ++y)
            std::copy(line.begin(), line.end(),
                      bitmap.Bits() + std::ptrdiff_t(y) * bitmap.Stride());
    }
}

void COverviewView::Draw(CDC& dc, const CRect& view, const BinRange& bins, LineColouring colouring,
                         const ViewScale& scale) {
    const int W = view.Width();
    const int H = view.Height();
    if (W < 1 || H < 1)
        return;
    const int lineWidth = std::max(scale.lineWidth, 1);
    // Any change to the size, bins, colouring or row height makes a new bitmap, cleared to black,
    // and marks every row to be coloured again.
    if (!m_picture || m_picture->Bitmap().Width() != W || m_picture->Bitmap().Height() != H ||
        bins != m_bins || !(colouring == m_colouring) || lineWidth != m_lineWidth) {
        m_picture = std::make_unique<CSurfaceDC>(W, H);
        CBitmap& bitmap = m_picture->Bitmap();
        for (int y = 0; y < H; ++y)
            std::fill_n(bitmap.Bits() + std::ptrdiff_t(y) * bitmap.Stride(), W,
                        ToPixel(RGB(0, 0, 0)));
        m_bins = bins;
        m_colouring = colouring;
        m_lineWidth = lineWidth;
        m_coloured = 0;
    }
    // Only rows added since the last colouring are coloured, so a paint with nothing new is just
    // the blit.
    if (m_coloured < static_cast<int>(m_rows.size())) {
        ColourRows(m_coloured, bins, lineWidth);
        m_coloured = static_cast<int>(m_rows.size());
    }
    dc.BitBlt(view.left, view.top, W, H, m_picture.get(), 0, 0, SRCCOPY);

    // The position: a line across the row of the frame shown, its top row.
    if (const int row = PositionRow(); row >= 0 && row * lineWidth < H) {
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, plotcolour::kCursor);
        CPen* previous = dc.SelectObject(&pen);
        for (int k = 0; k < std::min(lineWidth, H - row * lineWidth); ++k) {
            dc.MoveTo(view.left, view.top + row * lineWidth + k);
            dc.LineTo(view.right, view.top + row * lineWidth + k);
        }
        // The previous pen is selected back before the local pen is deleted.
        dc.SelectObject(previous);
        pen.DeleteObject();
    }

    DrawEvents(dc, view, lineWidth);

    // A mark every so many rows; the first row gets none, as its label
    // would stand half above the view.
    const LineTime::Kind kind =
        m_reader->Recorded() ? LineTime::Kind::Clock : LineTime::Kind::Offset;
    const int every = LinesPerMark(scale);
    std::vector<TimeMark> marks;
    // With every 10 and lineWidth 2, marks stand at y 20, 40 and so on, ending at the last row or
    // the view's bottom.
    for (int i = every; i < static_cast<int>(m_rows.size()) && i * lineWidth < H; i += every)
        marks.push_back(
            TimeMark{i * lineWidth, FormatLineTime(LineTime{kind, m_rows[std::size_t(i)].ms})});
    m_timeScale.Draw(&dc, view, marks, scale);
}

int COverviewView::PositionRow() const {
    return m_position ? RowOfEnd(*m_position) : -1;
}

int COverviewView::RowOfEnd(long long end) const {
    // Finds the first row whose first frame ends after `end`; the row before it holds that byte,
    // which needs the rows ordered by firstEnd. For firstEnds 10, 100 and 200, an end of 150 or of
    // 100 gives row 1, and an end of 5 gives -1.
    const auto after = std::upper_bound(
        m_rows.begin(), m_rows.end(), end,
        [](long long byte, const COverviewReader::Row& row) { return byte < row.firstEnd; });
    return after == m_rows.begin() ? -1 : static_cast<int>(after - m_rows.begin()) - 1;
}

bool COverviewView::SetEvents(std::vector<EventSpan> events) {
    // Equal lists report no change, so the caller need not repaint.
    if (events == m_events)
        return false;
    m_events = std::move(events);
    return true;
}

void COverviewView::DrawEvents(CDC& dc, const CRect& view, int lineWidth) const {
    // A bar as wide as a few rows are high, clear of the time scale's labels
    // on the left; an event not yet reached by the rows is left for later.
    const int width = std::min(kEventMarkRows * lineWidth, view.Width());
    CBrush brush;
    brush.CreateSolidBrush(plotcolour::kEventMark);
    for (const EventSpan& event : m_events) {
        const int first = RowOfEnd(event.firstEnd);
        // lastEnd is raised to at least firstEnd, so a span given backwards marks only its first
        // row.
        const int last = RowOfEnd(std::max(event.lastEnd, event.firstEnd));
        // first is negative only when the event's first frame ends before that of the first row.
        if (first < 0)
            continue;
        const int top = view.top + first * lineWidth;
        const int bottom = std::min(view.top + (last + 1) * lineWidth, view.bottom);
        // top reaches bottom once the event's first row lies at or below the view's bottom.
        if (top >= bottom)
            continue;
        const CRect mark{view.right - width, top, view.right, bottom};
        dc.FillRect(&mark, &brush);
    }
}

std::optional<long long> COverviewView::FirstEndAt(int y, const ViewScale& scale) const {
    // y is in pixels and is divided by the row height: y 7 at lineWidth 3 is row 2. Truncation
    // would map y -1 to row 0, hence the separate y < 0 test.
    const int row = y / std::max(scale.lineWidth, 1);
    if (y < 0 || row >= static_cast<int>(m_rows.size()))
        return std::nullopt;
    return m_rows[static_cast<std::size_t>(row)].firstEnd;
}
