#include "watch/interval_accumulator.h"

#include <algorithm>
#include <cmath>

CIntervalAccumulator::CIntervalAccumulator(IntervalMode mode, std::chrono::microseconds length)
    : m_mode(mode), m_length(std::max(length, std::chrono::microseconds(1))) {}

WallClock::time_point CIntervalAccumulator::IntervalStart(WallClock::time_point time) const {
    const auto since =
        std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch());
    // Floor division, so that times before the epoch fall into their own interval.
    long long k = since.count() / m_length.count();
    if (since.count() % m_length.count() < 0)
        --k;
    return WallClock::time_point(std::chrono::duration_cast<WallClock::duration>(m_length * k));
}

void CIntervalAccumulator::Start(const WatchFrame& frame) {
    m_open = true;
    m_start = IntervalStart(frame.time);
    m_spanKHz = frame.spanKHz;
    m_samples = 0;
    const double empty = m_mode == IntervalMode::Mean ? 0.0 : -HUGE_VAL;
    m_sums.assign(frame.levels.size(), empty);
}

std::optional<IntervalRow> CIntervalAccumulator::Add(const WatchFrame& frame) {
    std::optional<IntervalRow> closed;
    const bool inside = m_open && frame.time >= m_start && frame.time < m_start + m_length &&
                        frame.spanKHz == m_spanKHz && frame.levels.size() == m_sums.size();
    if (!inside) {
        closed = Flush();
        Start(frame);
    }
    const std::size_t bins = m_sums.size();
    if (m_mode == IntervalMode::Mean) {
        for (std::size_t k = 0; k < bins; ++k)
            m_sums[k] += std::pow(10.0, frame.levels[k] / 10.0);
    } else {
        for (std::size_t k = 0; k < bins; ++k)
            m_sums[k] = std::max(m_sums[k], frame.levels[k]);
    }
    ++m_samples;
    return closed;
}

std::optional<IntervalRow> CIntervalAccumulator::Flush() {
    if (!m_open)
        return std::nullopt;
    m_open = false;
    IntervalRow row;
    row.start = m_start;
    row.spanKHz = m_spanKHz;
    row.samples = m_samples;
    row.levels = std::move(m_sums);
    m_sums.clear();
    if (m_mode == IntervalMode::Mean) {
        for (double& sum : row.levels)
            sum = 10.0 * std::log10(sum / static_cast<double>(m_samples));
    }
    return row;
}
