#pragma once
// The last seconds of the raw stream, kept in memory so that a recording
// can begin before the moment that starts it. Pieces (watch/timed_stream.h)
// are kept whole with their times; the oldest go once the newer ones alone
// hold the bytes asked for. The bound is in bytes, the line rate's worth of
// the seconds asked for, so it holds however fast the stream comes.
#include "link/frame_times.h"

#include <deque>
#include <vector>

struct TimedPiece {
    std::vector<unsigned char> bytes;
    long long end = 0; // stream offset just past the piece
    WallClock::time_point when;
};

class CPreRoll {
public:
    explicit CPreRoll(long long keepBytes) : m_keep(keepBytes) {}

    void Append(const unsigned char* bytes, int count, long long end, WallClock::time_point when);
    // The pieces that hold any byte at or after stream offset `from`, oldest
    // first.
    std::vector<const TimedPiece*> From(long long from) const;
    long long BytesHeld() const { return m_held; }

private:
    long long m_keep;
    long long m_held = 0;
    std::deque<TimedPiece> m_pieces;
};
