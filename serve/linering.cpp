#include "serve/linering.h"

CLineRing::CLineRing(std::size_t capacity, double keepSeconds)
    : m_capacity(capacity < 1 ? 1 : capacity), m_keepMilliseconds(keepSeconds * 1000.0) {}

std::uint64_t CLineRing::Push(std::vector<std::uint8_t> line, double utcMilliseconds) {
    m_lines.push_back({std::move(line), utcMilliseconds});
    while (m_lines.size() > m_capacity)
        m_lines.pop_front();
    // A clock that steps back leaves older-looking lines in place rather
    // than emptying the ring: only lines before the newest's window go.
    while (m_lines.size() > 1 &&
           m_lines.front().utcMilliseconds < utcMilliseconds - m_keepMilliseconds)
        m_lines.pop_front();
    return m_end++;
}

const std::vector<std::uint8_t>& CLineRing::At(std::uint64_t number) const {
    return m_lines[number - Oldest()].line;
}
