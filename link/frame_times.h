#pragma once
// When each frame of a recording arrived. A capture stays the device's exact
// byte stream; its times live beside it, in CAPTURE.times, a text file with
// one line per completed frame:
//   <end> <time>
// end is the byte offset in the capture just past the frame's last byte,
// time the UTC wall-clock time at which the bytes that completed the frame
// were read, in RFC 3339 with microseconds (2026-12-15T15:50:00.123456Z).
// Lines starting with '#' are comments. Frames are keyed by where they end,
// not by their number, because whoever reads the capture later finds exactly
// the frames that a receiver started at its first byte finds, and their ends.
// A capture without the file (made by the simulator or another program) has
// no times.
#include "link/frame_receiver.h"
#include "link/times_problem.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using WallClock = std::chrono::system_clock;

// CAPTURE.times for CAPTURE.
std::string FrameTimesPath(const std::string& capturePath);

// RFC 3339 in UTC with microseconds and the offset Z.
std::string FormatUtc(WallClock::time_point when);

// Follows a recording's bytes with a receiver of its own, started at the
// capture's first byte as a later reader's is, and writes one line for each
// frame completed (the comment line that opens the file first).
class CFrameTimesLog {
public:
    using Sink = std::function<void(const std::string& text)>;
    explicit CFrameTimesLog(Sink sink);

    // The bytes just appended to the capture, read at `when`.
    void Append(const unsigned char* bytes, int count, WallClock::time_point when);

private:
    Sink m_sink;
    CFrameReceiver m_receiver;
    WallClock::time_point m_when;
};

// The times of a capture, by where each frame ends.
class CFrameTimes {
public:
    // Reads a times file on its own: every line but comments and blank ones
    // a frame end and a time (CRLF line ends too), the ends rising and the
    // times never going back. A missing file is no problem: there are no
    // times. After a problem there are none either.
    TimesProblem Read(const std::string& path);
    // Reads the times beside a capture (FrameTimesPath) and keeps them only
    // when they belong to it: every end lies within the capture and is one
    // where a receiver reading it from its first byte completes a frame.
    // A capture that cannot be opened, or is no regular file (a pipe), has
    // no times and no problem: whoever reads it says what is wrong with it.
    TimesProblem ReadFor(const std::string& capturePath);

    bool Empty() const { return m_lines.empty(); }
    std::size_t Size() const { return m_lines.size(); }
    // The time of the frame that ends at `end`, or empty.
    std::string At(long long end) const;

private:
    struct Line {
        long long end;
        std::string time;
        long number;
    };
    TimesProblem Refuse(TimesProblem problem);

    // In the file's order, which is the ends' order.
    std::vector<Line> m_lines;
};
