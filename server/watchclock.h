#pragma once
// When the service's log and triggers take a frame, timed as `vantor --log`
// times it: a device's or server's frame when it is received; a capture's
// by its times file where it has one, else by its place in the stream at the
// line rate from the Unix epoch, carrying on from pass to pass of a loop so
// that the rows never go back.
#include "link/frame_times.h"
#include "pipeline/frame.h"
#include "watch/capture_clock.h"

#include <memory>
#include <string>

class CWatchClock {
public:
    // A live source's clock.
    CWatchClock() = default;
    // The clock of the capture at path, played from its start.
    explicit CWatchClock(const std::string& capturePath);

    WallClock::time_point At(const Frame& frame);
    // How the frames are timed, in log.json's words.
    const char* Timing() const;

private:
    CFrameTimes m_times;
    std::unique_ptr<CCaptureClock> m_clock;
    long long m_captureBytes = 0;
    // Bytes of the passes before this one, and the last frame's end in it.
    long long m_passStart = 0;
    long long m_lastEnd = 0;
};
