/*
 * Groups frames into rows of m_perRow consecutive frames, keeping in each bin the largest level
 * seen; the first frame of a row fixes its time and frequency band.
 */
#include "capture/capture_overview.h"

#include "watch/power_row.h"

#include <algorithm>
#include <cmath>

CCaptureOverview::CCaptureOverview(long frames, int rows, std::optional<double> centreHz)
    : m_centreHz(centreHz) {
    const long count = std::max(frames, 1L);
    const long most = std::max(rows, 1);
    // Ceiling divisions: 1000 frames in at most 300 rows gives 4 frames per row and then 250 rows,
    // so Size can be below rows.
    m_perRow = (count + most - 1) / most;
    m_rows.resize(static_cast<std::size_t>((count + m_perRow - 1) / m_perRow));
}

void CCaptureOverview::Add(long number, const std::vector<double>& levels, double spanKHz,
                           WallClock::time_point time) {
    PowerCsvRow& row = m_rows[static_cast<std::size_t>(RowOf(number))];
    if (row.samples == 0) {
        const RowBand band = PowerRowBand(spanKHz, static_cast<int>(levels.size()), m_centreHz);
        row.time = time;
        row.lowHz = static_cast<double>(band.lowHz);
        row.highHz = static_cast<double>(band.highHz);
        row.stepHz = band.stepHz;
        row.levels = levels;
    } else {
        // A frame with a different bin count updates only the bins both have.
        const std::size_t bins = std::min(row.levels.size(), levels.size());
        for (std::size_t i = 0; i < bins; ++i) {
            // A level that is not a number leaves the bin as it is.
            if (std::isnan(row.levels[i]) || levels[i] > row.levels[i])
                row.levels[i] = levels[i];
        }
    }
    ++row.samples;
}

int CCaptureOverview::RowOf(long number) const {
    // A number of 0 or less goes into row 0, and numbers past the count into the last row.
    return static_cast<int>(
        std::min(std::max(number - 1, 0L) / m_perRow, static_cast<long>(m_rows.size()) - 1));
}

std::vector<PowerCsvRow> CCaptureOverview::Rows() const {
    std::vector<PowerCsvRow> rows;
    for (const PowerCsvRow& row : m_rows)
        if (row.samples > 0)
            rows.push_back(row);
    return rows;
}
