#include "watch/capture_clock.h"

#include "link/wireformat.h"
#include "watch/utc_time.h"

WallClock::time_point CCaptureClock::At(long long end) {
    const std::string text = m_times.At(end);
    if (auto time = text.empty() ? std::nullopt : ParseUtc(text)) {
        m_last = *time;
        m_lastEnd = end;
        return *time;
    }
    const auto since =
        std::chrono::duration<double>(static_cast<double>(end - m_lastEnd) / LINE_BYTES_PER_SECOND);
    m_last += std::chrono::duration_cast<WallClock::duration>(since);
    m_lastEnd = end;
    return m_last;
}
