#pragma once
// The whole of a capture at a glance: its frames in stretches of equal
// count, one row per stretch, each bin the largest level of the stretch's
// frames. The rows are rtl_power rows (watch/power_csv.h), timed by their
// first frame, so that the log's heatmap (watch/heatmap.h) draws them with
// its colour map, time scale and frequency scale.
#include "link/frame_times.h"
#include "watch/power_csv.h"

#include <optional>
#include <vector>

class CCaptureOverview {
public:
    // For a capture of `frames` frames drawn in at most `rows` rows; the
    // frequencies are offsets, or absolute around the centre when given.
    CCaptureOverview(long frames, int rows, std::optional<double> centreHz);

    // The frames in order, numbered from 1, with their levels (display
    // order) over their span, completed at `time`. Frames past the count
    // given go into the last row.
    void Add(long number, const std::vector<double>& levels, double spanKHz,
             WallClock::time_point time);

    // How many frames each row holds.
    long FramesPerRow() const { return m_perRow; }
    // The row frame `number` goes into, and a row by that index (< Size()).
    int RowOf(long number) const;
    const PowerCsvRow& Row(int index) const { return m_rows[static_cast<std::size_t>(index)]; }
    int Size() const { return static_cast<int>(m_rows.size()); }
    // The rows that have frames, in time order.
    std::vector<PowerCsvRow> Rows() const;

private:
    long m_perRow = 1;
    std::optional<double> m_centreHz;
    std::vector<PowerCsvRow> m_rows;
};
