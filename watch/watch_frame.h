#pragma once
// One frame as the watching jobs take it: plain values, so that the log and
// the triggers need nothing of where the frame came from.
#include "link/frame_times.h"
#include "pipeline/frameresult.h"
#include "plot/linetime.h"

#include <vector>

struct WatchFrame {
    // The frame's levels in dB, display order (the centre at size / 2).
    std::vector<double> levels;
    // The span the levels cover, in kHz.
    double spanKHz = 0.0;
    // When the frame was received, UTC.
    WallClock::time_point time;
    // Counted from 1.
    long number = 0;
    // The noise floor of the levels (plot/noisefloor.h), in dB.
    double floor = 0.0;
};

// The figures the watching jobs read from a frame's result: the shown
// levels (the average while one is under way), their floor, the span and
// the frame's number, at `time` (the job's clock, finer than the frame's
// line time).
WatchFrame WatchFrameOf(const FrameResult& result, WallClock::time_point time);

// A wall-clock time as a frame's line time.
LineTime ClockLineTime(WallClock::time_point time);
