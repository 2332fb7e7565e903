#pragma once
// Gathers frames into the log's intervals: each bin's power mean (the
// average of 10^(dB/10) over the frames, back in dB) or its largest level.
// Intervals lie on multiples of their length since the Unix epoch, so that
// rows of every run line up and an hour's boundary is an interval's.
// A frame outside the open interval (a later one, a clock stepped back) or
// of another span closes it; an interval without frames gives no row.
#include "watch/watch_frame.h"

#include <chrono>
#include <optional>
#include <vector>

enum class IntervalMode { Mean, Max };

// Its name in log.json and on the command line: "mean" or "max".
inline const char* IntervalModeName(IntervalMode mode) {
    return mode == IntervalMode::Mean ? "mean" : "max";
}

struct IntervalRow {
    WallClock::time_point start;
    double spanKHz = 0.0;
    // Frames in the interval.
    long samples = 0;
    std::vector<double> levels;
};

class CIntervalAccumulator {
public:
    CIntervalAccumulator(IntervalMode mode, std::chrono::microseconds length);

    // Takes a frame; returns the row of the interval it closed, if any.
    std::optional<IntervalRow> Add(const WatchFrame& frame);
    // Closes the open interval (at the end of the stream).
    std::optional<IntervalRow> Flush();

    std::chrono::microseconds Length() const { return m_length; }

private:
    WallClock::time_point IntervalStart(WallClock::time_point time) const;
    void Start(const WatchFrame& frame);

    const IntervalMode m_mode;
    const std::chrono::microseconds m_length;
    bool m_open = false;
    WallClock::time_point m_start;
    double m_spanKHz = 0.0;
    long m_samples = 0;
    // Powers summed (mean) or levels' maxima (max).
    std::vector<double> m_sums;
};
