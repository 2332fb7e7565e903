#pragma once
// The times of a capture's frames: the capture's own (its times file) where
// it has them, else carried on from the last known time at the line rate,
// from the Unix epoch when none is known. Frames are keyed by where they
// end in the stream, which keeps growing when the capture is read again.
#include "link/frame_times.h"

class CCaptureClock {
public:
    explicit CCaptureClock(const CFrameTimes& times) : m_times(times) {}
    // The time of the frame that ends at stream offset `end`; frames come in
    // order.
    WallClock::time_point At(long long end);

private:
    const CFrameTimes& m_times;
    WallClock::time_point m_last{};
    long long m_lastEnd = 0;
};
