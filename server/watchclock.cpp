#include "server/watchclock.h"

#include <sys/stat.h>

CWatchClock::CWatchClock(const std::string& capturePath) {
    m_times.ReadFor(capturePath);
    m_clock = std::make_unique<CCaptureClock>(m_times);
    struct stat info;
    if (stat(capturePath.c_str(), &info) == 0)
        m_captureBytes = info.st_size;
}

WallClock::time_point CWatchClock::At(const Frame& frame) {
    if (!m_clock)
        return WallClock::now();
    // A frame's end counts from its pass's start: an earlier end is the
    // next pass.
    if (frame.end < m_lastEnd)
        m_passStart += m_captureBytes;
    m_lastEnd = frame.end;
    return m_clock->At(m_passStart + frame.end);
}

const char* CWatchClock::Timing() const {
    if (!m_clock)
        return "received";
    return m_times.Empty() ? "time into the capture" : "capture times";
}
