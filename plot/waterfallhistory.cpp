#include "plot/waterfallhistory.h"

#include <algorithm>
#include <limits>

void CWaterfallHistory::SetCapacity(int lines) {
    lines = std::clamp(lines, 0, kMostLines);
    if (lines == m_capacity)
        return;
    // Repacked oldest first from slot 0: the kept lines' order is the same.
    const int keep = std::min(m_size, lines);
    std::vector<float> levels;
    std::vector<Facts> facts;
    levels.reserve(static_cast<std::size_t>(keep) * kLevelsPerLine);
    facts.reserve(keep);
    for (int age = keep - 1; age >= 0; --age) {
        const int slot = Slot(age);
        const auto start = m_levels.begin() + static_cast<std::ptrdiff_t>(slot) * kLevelsPerLine;
        levels.insert(levels.end(), start, start + kLevelsPerLine);
        facts.push_back(m_facts[slot]);
    }
    m_levels = std::move(levels);
    m_facts = std::move(facts);
    m_capacity = lines;
    m_oldest = 0;
    m_size = keep;
}

int CWaterfallHistory::LinesFor(int rows, int lineWidth) {
    if (rows < 1)
        return 0;
    lineWidth = std::max(lineWidth, 1);
    return std::min(rows / lineWidth + (rows % lineWidth != 0 ? 1 : 0), kMostLines);
}

bool CWaterfallHistory::GoesBack(const LineTime& time) const {
    return m_added > 0 && time.kind != LineTime::Kind::Unknown && time.kind == m_lastTime.kind &&
           time.ms < m_lastTime.ms;
}

void CWaterfallHistory::Add(const double* levels, int count, LineColouring colouring, BinRange bins,
                            LineTime time) {
    if (GoesBack(time))
        m_timeRestart = m_added;
    ++m_added;
    m_lastTime = time;
    if (m_capacity == 0)
        return;
    int slot = 0;
    if (m_size < m_capacity) {
        // Still growing: slots are taken in order, the oldest at 0.
        // Storage doubles as it grows, but never beyond the capacity.
        slot = m_size++;
        if (m_facts.capacity() < static_cast<std::size_t>(m_size)) {
            const int room = std::min(std::max(2 * m_size, 16), m_capacity);
            m_levels.reserve(static_cast<std::size_t>(room) * kLevelsPerLine);
            m_facts.reserve(room);
        }
        m_levels.resize(static_cast<std::size_t>(m_size) * kLevelsPerLine);
        m_facts.resize(m_size);
    } else {
        slot = m_oldest;
        m_oldest = (m_oldest + 1) % m_capacity;
    }
    float* line = m_levels.data() + static_cast<std::ptrdiff_t>(slot) * kLevelsPerLine;
    const int given = levels == nullptr ? 0 : std::clamp(count, 0, kLevelsPerLine);
    for (int i = 0; i < given; ++i)
        line[i] = static_cast<float>(levels[i]);
    std::fill(line + given, line + kLevelsPerLine, -std::numeric_limits<float>::infinity());
    m_facts[slot] = Facts{colouring, bins, time, m_timeRestart};
}

CWaterfallHistory::Line CWaterfallHistory::At(int age) const {
    const int slot = Slot(age);
    return Line{m_levels.data() + static_cast<std::ptrdiff_t>(slot) * kLevelsPerLine,
                m_facts[slot].colouring,
                m_facts[slot].bins,
                m_facts[slot].time,
                m_added - 1 - static_cast<std::uint64_t>(age),
                m_facts[slot].timeRestart};
}
