#pragma once
// How a live link is doing, judged from the receiver's counts on a clock that
// is handed in (the monotonic clock in the program, a stepped one in tests):
// the frame rate over the last few seconds, a stall when frames stop, and
// bytes that keep arriving without making frames (another line rate, or
// another device on the port).
//
// Only a device or a server is watched: the owner starts watching when one
// connects and stops when it is gone or a capture plays, so playing a capture
// is never a stall. A held picture is not one either, since frames keep being
// received and counted while it is held.
#include "link/frame_receiver.h"

#include <chrono>
#include <deque>
#include <functional>

// The receiver's running totals, as taken after each read.
struct LinkCounts {
    long long bytes = 0;
    long frames = 0;
    long long skipped = 0;
};

LinkCounts CountsOf(const CFrameReceiver& receiver);

struct LinkHealthStatus {
    enum State {
        Idle,      // not watching
        Receiving, // frames come, or the first is not overdue yet
        Stalled,   // no frame for STALL_AFTER
        NoFrames,  // bytes keep arriving, yet no frame for BYTES_WITHOUT_FRAMES_AFTER
    };
    State state = Idle;
    // Frames per second over the last RATE_WINDOW; negative while fewer than
    // two frames, at different times, fall in it.
    double framesPerSecond = -1.0;
    // Stalled and NoFrames: whole seconds, rounded, since the last frame, or
    // since watching began when none came yet.
    int secondsWithoutFrames = 0;
    // Bytes thrown away while hunting for sync words since watching began.
    long long bytesSkipped = 0;
    // The source came back after a loss and has sent no frame since.
    bool reconnected = false;
};

class CLinkHealth {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    // Seven frame times at the line rate, about 1.9 s: a frame this late is
    // not jitter.
    static constexpr std::chrono::milliseconds STALL_AFTER{7LL * FRAME_BYTES * 1000 /
                                                           LINE_BYTES_PER_SECOND};
    // Bytes this far apart are a trickle, not a stream that keeps arriving.
    static constexpr std::chrono::milliseconds BYTE_GAP{1000};
    // A device that resumes mid-frame completes one within a third of a
    // second; bytes for this long without one come from something else.
    static constexpr std::chrono::milliseconds BYTES_WITHOUT_FRAMES_AFTER{3000};
    static constexpr std::chrono::milliseconds RATE_WINDOW{5000};

    explicit CLinkHealth(Clock clock = std::chrono::steady_clock::now);

    // A device or server has connected: everything is counted from these
    // totals on, and the wait for the first frame begins.
    void Start(const LinkCounts& counts);
    // The same device or server is back after it was lost: the counts start
    // from these totals, but the time without frames runs on from the last
    // frame before the loss (or from when watching first began), so that a
    // source that keeps dropping and coming back silent shows how long it
    // has really been silent. Without an earlier Start, the same as Start.
    void Resume(const LinkCounts& counts);
    // Nothing live to watch any more.
    void Stop();
    bool IsWatching() const { return m_watching; }

    // The receiver's totals after a read; the difference from the last ones
    // is what arrived now.
    void Observe(const LinkCounts& counts);

    LinkHealthStatus Status() const;

private:
    Clock m_clock;
    bool m_watching = false;
    bool m_started = false;
    bool m_reconnected = false;
    LinkCounts m_start;
    LinkCounts m_last;
    // The last frame's arrival, or when watching began.
    TimePoint m_lastFrame;
    TimePoint m_lastByte;
    // When the bytes arriving now began to arrive without a break.
    TimePoint m_bytesSince;
    bool m_anyBytes = false;
    // Arrival times of the frames in the last RATE_WINDOW, oldest first.
    std::deque<TimePoint> m_frameTimes;
};
