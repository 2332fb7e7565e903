#include "link/linkhealth.h"

#include <algorithm>
#include <cmath>

namespace {

// Frames timed in one window at most: enough for any rate the rounding of
// the figure can tell apart.
constexpr std::size_t MAX_TIMED_FRAMES = 4096;

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

} // namespace

LinkCounts CountsOf(const CFrameReceiver& receiver) {
    return {receiver.BytesFed(), receiver.FramesCompleted(), receiver.BytesSkipped()};
}

CLinkHealth::CLinkHealth(Clock clock) : m_clock(std::move(clock)) {}

void CLinkHealth::Start(const LinkCounts& counts) {
    const TimePoint now = m_clock();
    m_watching = true;
    m_start = counts;
    m_last = counts;
    m_lastFrame = now;
    m_lastByte = now;
    m_bytesSince = now;
    m_anyBytes = false;
    m_frameTimes.clear();
    m_started = true;
    m_reconnected = false;
}

void CLinkHealth::Resume(const LinkCounts& counts) {
    const bool started = m_started;
    const TimePoint lastFrame = m_lastFrame;
    Start(counts);
    if (!started)
        return;
    m_lastFrame = lastFrame;
    m_reconnected = true;
}

void CLinkHealth::Stop() {
    m_watching = false;
    m_frameTimes.clear();
}

void CLinkHealth::Observe(const LinkCounts& counts) {
    if (!m_watching)
        return;
    const TimePoint now = m_clock();
    if (counts.bytes > m_last.bytes) {
        if (!m_anyBytes || now - m_lastByte >= BYTE_GAP)
            m_bytesSince = now;
        m_anyBytes = true;
        m_lastByte = now;
    }
    const long newFrames = std::max(0L, counts.frames - m_last.frames);
    if (newFrames > 0) {
        m_lastFrame = now;
        m_reconnected = false;
        const long timed = std::min<long>(newFrames, static_cast<long>(MAX_TIMED_FRAMES));
        for (long k = 0; k < timed; ++k)
            m_frameTimes.push_back(now);
        while (m_frameTimes.size() > MAX_TIMED_FRAMES)
            m_frameTimes.pop_front();
    }
    while (!m_frameTimes.empty() && now - m_frameTimes.front() > RATE_WINDOW)
        m_frameTimes.pop_front();
    m_last = counts;
}

LinkHealthStatus CLinkHealth::Status() const {
    LinkHealthStatus status;
    if (!m_watching)
        return status;
    const TimePoint now = m_clock();
    status.bytesSkipped = m_last.skipped - m_start.skipped;

    // Frames that fell out of the window since the last read are left out.
    auto first = m_frameTimes.begin();
    while (first != m_frameTimes.end() && now - *first > RATE_WINDOW)
        ++first;
    if (first != m_frameTimes.end()) {
        const double span = Seconds(m_frameTimes.back() - *first);
        const auto frames = static_cast<double>(m_frameTimes.end() - first);
        if (span > 0.0)
            status.framesPerSecond = (frames - 1.0) / span;
    }

    const auto silent = now - m_lastFrame;
    status.secondsWithoutFrames = static_cast<int>(std::lround(Seconds(silent)));
    const bool bytesArriving = m_anyBytes && now - m_lastByte < BYTE_GAP;
    const TimePoint frameless = std::max(m_bytesSince, m_lastFrame);
    if (bytesArriving && now - frameless >= BYTES_WITHOUT_FRAMES_AFTER)
        status.state = LinkHealthStatus::NoFrames;
    else if (silent >= STALL_AFTER)
        status.state = LinkHealthStatus::Stalled;
    else
        status.state = LinkHealthStatus::Receiving;
    if (status.state == LinkHealthStatus::Receiving)
        status.secondsWithoutFrames = 0;
    status.reconnected = m_reconnected;
    return status;
}
