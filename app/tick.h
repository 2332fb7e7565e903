#pragma once
// What one poll of the byte source takes: at most MAX_BYTES_PER_TICK of the
// bytes queued, the rest waiting for the next tick.
#include "link/bytesource.h"

constexpr int MAX_BYTES_PER_TICK = 10000;
constexpr int TICK_INTERVAL_MS = 10;

// Reads into buffer (MAX_BYTES_PER_TICK bytes) and returns how many bytes
// arrived. Only those are handed on: a short read gives what came, a failed
// read (-1) gives nothing, rather than the count that was asked for.
inline int ReadTick(CByteSource& source, unsigned char* buffer) {
    int n = source.BytesQueued();
    if (n <= 0)
        return 0;
    if (n > MAX_BYTES_PER_TICK)
        n = MAX_BYTES_PER_TICK;
    const int got = source.Read(buffer, n);
    if (got <= 0)
        return 0;
    return got < n ? got : n;
}
