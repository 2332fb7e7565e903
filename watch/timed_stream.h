#pragma once
// Cuts the byte stream into pieces that each end where a frame ends, each
// with that frame's time, as the stream passes through the frame receiver.
// A recording made of such pieces gets, in its times file, exactly the time
// of each of its frames (link/frame_times.h keys a frame by the read that
// completes it).
//
// Usage, per read: Begin(bytes), feed the receiver, which calls FrameEnded
// for each frame it completes, then EndRead(). At the end, Finish hands on
// the bytes after the last frame.
#include "link/frame_times.h"

#include <functional>
#include <vector>

class CTimedStream {
public:
    // A piece of the stream: bytes that end at stream offset `end` (bytes
    // counted from the first ever given), read at `when`.
    using Sink = std::function<void(const unsigned char* bytes, int count, long long end,
                                    WallClock::time_point when)>;
    explicit CTimedStream(Sink sink) : m_sink(std::move(sink)) {}

    void Begin(const unsigned char* bytes, int count);
    // A frame ended at stream offset end, inside the read begun last.
    void FrameEnded(long long end, WallClock::time_point when);
    void EndRead();
    // Hands on what is left, timed `when`.
    void Finish(WallClock::time_point when);

    long long Offset() const { return m_readStart + m_readCount; }

private:
    Sink m_sink;
    std::vector<unsigned char> m_left; // bytes before this read not yet handed on
    const unsigned char* m_read = nullptr;
    int m_readCount = 0;
    long long m_readStart = 0; // stream offset of the read's first byte
    long long m_handed = 0;    // stream offset up to which bytes were handed on
};
