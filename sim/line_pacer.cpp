#include "sim/line_pacer.h"

#include <cerrno>

namespace {

constexpr long long kNsPerSecond = 1000000000LL;

timespec Add(const timespec& t, long long ns) {
    const long long total = t.tv_nsec + ns;
    timespec r;
    r.tv_sec = t.tv_sec + static_cast<time_t>(total / kNsPerSecond);
    r.tv_nsec = static_cast<long>(total % kNsPerSecond);
    return r;
}

} // namespace

CLinePacer::CLinePacer(long bytesPerSecond, long tickMicroseconds)
    : m_rate(bytesPerSecond > 0 ? bytesPerSecond : 1),
      m_tickNs(tickMicroseconds > 0 ? tickMicroseconds * 1000LL : 1000000LL) {
    clock_gettime(CLOCK_MONOTONIC, &m_start);
}

long long CLinePacer::ElapsedNanoseconds(const timespec& at) const {
    return (at.tv_sec - m_start.tv_sec) * kNsPerSecond + (at.tv_nsec - m_start.tv_nsec);
}

long CLinePacer::NextAllowance() {
    const timespec deadline = Add(m_start, (m_tick + 1) * m_tickNs);
    if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
        return 0;
    }
    ++m_tick;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // After a stall (a reader that stopped taking bytes, a suspended
    // process) restart the schedule rather than burst to catch up.
    const long long lateNs = ElapsedNanoseconds(now) - m_tick * m_tickNs;
    if (lateNs > kNsPerSecond / 4) {
        m_start = now;
        m_tick = 0;
        m_sent = 0;
        return static_cast<long>(m_rate * m_tickNs / kNsPerSecond);
    }
    // Whole seconds and the remainder apart, so that the product cannot
    // overflow however long the stream runs.
    const long long elapsedNs = m_tick * m_tickNs;
    const long long due =
        elapsedNs / kNsPerSecond * m_rate + elapsedNs % kNsPerSecond * m_rate / kNsPerSecond;
    return static_cast<long>(due - m_sent);
}
