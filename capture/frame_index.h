#pragma once
// The index of a capture's frames: where each frame ends in the byte stream
// and, where the capture's times file gave it, when it was recorded. Made
// by a CFrameIndexer on a thread of its own and read while it grows, so a
// seek reaches any frame indexed so far; every member may be called from
// any thread.
//
// Memory: eight bytes a frame (the end and the time, each as a 32-bit
// offset from an anchor every 1024 frames; see capture/packed_series.h):
// 2.6 MB for a day's 324 000 frames.
#include "capture/packed_series.h"
#include "link/times_problem.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class CFrameIndex {
public:
    struct Entry {
        // Bytes into the capture just past the frame's last byte.
        long long end = 0;
        // When it was recorded, in microseconds since 1970 UTC; empty where
        // the times file has none for it.
        std::optional<std::int64_t> micros;
    };
    // Why the times file was given up, and whether any frame kept its time
    // from it before that.
    struct TimesNote {
        TimesProblem problem;
        bool someKept = false;
    };

    // The indexer's side: frames found as far as `readTo` bytes, in order.
    void Append(const std::vector<Entry>& entries, long long readTo);
    void SetTimesNote(const TimesNote& note);
    // Nothing more comes: the capture was read to its end (or could not be).
    void Finish();

    long Size() const;
    // The frame's end and time; frame < Size().
    long long End(long frame) const;
    std::optional<std::int64_t> Micros(long frame) const;
    // The frame that ends at `end`, or -1 when none indexed does.
    long FrameEndingAt(long long end) const;
    // The frame whose end is nearest `byte` (the earlier on a tie), or -1
    // while none is indexed.
    long NearestByEnd(long long byte) const;
    // The frame whose time is nearest `micros` (the earlier on a tie), or
    // -1 while no frame indexed has a time.
    long NearestByTime(std::int64_t micros) const;
    // Some frame has a recorded time.
    bool HasTimes() const;
    // The first and last recorded times, where some frame has one.
    std::optional<std::int64_t> FirstMicros() const;
    std::optional<std::int64_t> LastMicros() const;
    bool Complete() const;
    // How far into the capture the index has read.
    long long ReadTo() const;
    // Waits until the index has read as far as `byte` or is complete.
    void WaitFor(long long byte) const;
    std::optional<TimesNote> Note() const;
    // Bytes the index holds.
    std::size_t MemoryBytes() const;

private:
    long NearestByEndLocked(long long byte) const;
    // The first frame from `frame` on with a time, or Size().
    long NextTimedLocked(long frame) const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_grown;
    CPackedSeries m_ends;
    CPackedSeries m_micros;
    long m_timed = 0;
    std::optional<std::int64_t> m_firstMicros;
    std::optional<std::int64_t> m_lastMicros;
    long long m_readTo = 0;
    bool m_complete = false;
    std::optional<TimesNote> m_note;
};
