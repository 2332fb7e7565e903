#include "watch/timed_stream.h"

#include <algorithm>

void CTimedStream::Begin(const unsigned char* bytes, int count) {
    m_read = bytes;
    m_readCount = std::max(count, 0);
}

void CTimedStream::FrameEnded(long long end, WallClock::time_point when) {
    const long long readEnd = m_readStart + m_readCount;
    end = std::clamp(end, m_handed, readEnd);
    if (end == m_handed)
        return;
    const int fromRead = static_cast<int>(end - std::max(m_readStart, m_handed));
    const int skip = static_cast<int>(std::max(m_handed - m_readStart, 0LL));
    if (m_left.empty()) {
        m_sink(m_read + skip, fromRead, end, when);
    } else {
        m_left.insert(m_left.end(), m_read, m_read + fromRead);
        m_sink(m_left.data(), static_cast<int>(m_left.size()), end, when);
        m_left.clear();
    }
    m_handed = end;
}

void CTimedStream::EndRead() {
    const long long readEnd = m_readStart + m_readCount;
    const int skip = static_cast<int>(std::max(m_handed - m_readStart, 0LL));
    m_left.insert(m_left.end(), m_read + skip, m_read + m_readCount);
    m_handed = readEnd;
    m_readStart = readEnd;
    m_read = nullptr;
    m_readCount = 0;
}

void CTimedStream::Finish(WallClock::time_point when) {
    if (!m_left.empty())
        m_sink(m_left.data(), static_cast<int>(m_left.size()), m_handed, when);
    m_left.clear();
}
