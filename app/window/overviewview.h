#pragma once
// The whole of a capture at a glance in the waterfall's place: one row per
// stretch of frames, first at the top, each the largest levels of its
// stretch (capture/overview_reader.h), in the waterfall's colour map and
// colour offset over the bins on view; a time scale on the rows' times, and
// a line across the row that holds the frame shown. The rows are taken from
// the reader as it makes them (Refresh) and coloured once each, so a paint
// only copies them.
#include "capture/overview_reader.h"
#include "gdi/dc.h"
#include "plot/binrange.h"
#include "plot/timescale.h"
#include "plot/viewscale.h"
#include "plot/waterfallhistory.h"

#include <memory>
#include <optional>
#include <vector>

class COverviewView {
public:
    explicit COverviewView(std::unique_ptr<COverviewReader> reader);

    // How many rows a view `height` rows high holds at the scale.
    static int RowsFor(int height, const ViewScale& scale);

    // Takes the rows the reader made since the last call; true when there
    // were any (the picture changed).
    bool Refresh();
    // The reader has read the whole capture and every row is taken.
    bool Complete() const { return m_complete; }
    // Where the frame shown ends in the capture, for the position line.
    void SetPosition(std::optional<long long> end) { m_position = end; }
    // Where the events lie in the capture: each from the end of its first
    // frame to that of its last. Marked at the right edge of their rows.
    struct EventSpan {
        long long firstEnd = 0;
        long long lastEnd = 0;
        bool operator==(const EventSpan&) const = default;
    };
    // True when they differ from those marked (the picture changes).
    bool SetEvents(std::vector<EventSpan> events);

    // Draws the rows into `view`, colouring anew what the colouring, the
    // bins or the view's size changed.
    void Draw(CDC& dc, const CRect& view, const BinRange& bins, LineColouring colouring,
              const ViewScale& scale);
    // Where the first frame of the row at `y` rows below the view's top
    // ends in the capture; none below the last row.
    std::optional<long long> FirstEndAt(int y, const ViewScale& scale) const;

private:
    // The row the position falls in, or -1.
    int PositionRow() const;
    // The row a byte of the capture falls in, or -1 before the first.
    int RowOfEnd(long long end) const;
    void DrawEvents(CDC& dc, const CRect& view, int lineWidth) const;
    void ColourRows(int first, const BinRange& bins, int lineWidth);

    std::unique_ptr<COverviewReader> m_reader;
    std::vector<COverviewReader::Row> m_rows;
    std::uint64_t m_version = ~std::uint64_t{0};
    bool m_complete = false;
    std::optional<long long> m_position;
    std::vector<EventSpan> m_events;
    // The rows' pixels as last coloured, and what they were coloured for.
    std::unique_ptr<CSurfaceDC> m_picture;
    int m_coloured = 0;
    BinRange m_bins;
    LineColouring m_colouring;
    int m_lineWidth = 0;
    mutable CTimeScale m_timeScale;
};
