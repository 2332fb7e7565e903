#pragma once
// Hands out bytes at a fixed line rate in small ticks. The schedule is
// counted from the start on the monotonic clock, so rounding never
// accumulates into drift.
#include <ctime>

class CLinePacer {
public:
    CLinePacer(long bytesPerSecond, long tickMicroseconds);

    // Sleeps until the next tick and returns how many bytes are due then; 0
    // when the sleep was interrupted by a signal (ask again).
    long NextAllowance();
    // Bytes actually handed on since the last allowance.
    void Sent(long bytes) { m_sent += bytes; }

private:
    long long ElapsedNanoseconds(const timespec& at) const;

    long m_rate;
    long long m_tickNs;
    timespec m_start{};
    long long m_tick = 0;
    long long m_sent = 0;
};
