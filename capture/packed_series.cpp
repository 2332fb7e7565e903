/*
 * Appends values block by block and decodes them by index. Push anchors each block on its first
 * present value, stores each value as a 32-bit offset from the current base, and moves the base to
 * any value it has to keep whole. At reverses this and searches m_whole only in blocks that were
 * reanchored.
 */
#include "capture/packed_series.h"

#include <algorithm>

void CPackedSeries::Push(std::optional<std::int64_t> value) {
    const std::size_t index = m_offsets.size();
    // Each BLOCK-th push opens a block with its anchor unset, even when that push is a gap.
    if (index % BLOCK == 0) {
        m_anchors.push_back(0);
        m_anchored.push_back(false);
        m_reanchored.push_back(false);
    }
    if (!value) {
        m_offsets.push_back(GAP);
        return;
    }
    const std::size_t block = index / BLOCK;
    if (!m_anchored[block]) {
        m_anchors[block] = *value;
        m_anchored[block] = true;
        m_base = *value;
    }
    // Values below the base, or WHOLE or more above it, are kept whole. With an anchor of 1000,
    // 1005 is stored as 5, while 990 is kept whole and becomes the new base.
    const std::int64_t offset = *value - m_base;
    if (offset >= 0 && offset < static_cast<std::int64_t>(WHOLE)) {
        m_offsets.push_back(static_cast<std::uint32_t>(offset));
        return;
    }
    // Kept whole, and the values after it in the block count from it.
    m_offsets.push_back(WHOLE);
    m_whole.emplace_back(index, *value);
    m_reanchored[block] = true;
    m_base = *value;
}

std::optional<std::int64_t> CPackedSeries::At(std::size_t index) const {
    const std::uint32_t offset = m_offsets[index];
    if (offset == GAP)
        return std::nullopt;
    const std::size_t block = index / BLOCK;
    // In a block with no value kept whole, each value decodes as the anchor plus its offset.
    if (offset != WHOLE && !m_reanchored[block])
        return m_anchors[block] + offset;
    // The value kept whole at or last before `index`, if in its block.
    const auto after =
        std::upper_bound(m_whole.begin(), m_whole.end(), index,
                         [](std::size_t i, const std::pair<std::size_t, std::int64_t>& kept) {
                             return i < kept.first;
                         });
    if (offset == WHOLE)
        return std::prev(after)->second;
    // Offsets before the block's first whole value still count from the anchor, and a whole value
    // from an earlier block is ignored. After 1000, 1005, 990 (kept whole) and 992, the lookup for
    // 992 finds 990 in the same block and gives 990 + 2.
    if (after != m_whole.begin() && std::prev(after)->first / BLOCK == block)
        return std::prev(after)->second + offset;
    return m_anchors[block] + offset;
}

void CPackedSeries::ShrinkToFit() {
    m_anchors.shrink_to_fit();
    m_anchored.shrink_to_fit();
    m_reanchored.shrink_to_fit();
    m_offsets.shrink_to_fit();
    // shrink_to_fit is only a request, so capacity may stay as it was.
    m_whole.shrink_to_fit();
}

std::size_t CPackedSeries::MemoryBytes() const {
    return m_anchors.capacity() * sizeof(std::int64_t) + m_anchored.capacity() / 4 +
           m_offsets.capacity() * sizeof(std::uint32_t) +
           m_whole.capacity() * sizeof(std::pair<std::size_t, std::int64_t>);
}
