#pragma once
// A long series of 64-bit values that mostly rise by small steps (frame ends
// in bytes, frame times in microseconds), kept in four bytes a value: each
// block of BLOCK values has a 64-bit anchor, the first value present in it,
// and each value is its offset from that anchor. A value missing from the
// series (a frame without a time) costs its four bytes too. The rare value
// whose offset does not fit (gigabytes of noise between two frames, hours
// between two frames' times) is kept whole, apart, and the values after it
// in its block count from it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class CPackedSeries {
public:
    static constexpr std::size_t BLOCK = 1024;

    // Appends a value, or a gap where `value` is empty.
    void Push(std::optional<std::int64_t> value);
    std::size_t Size() const { return m_offsets.size(); }
    // The value at `index` (< Size()), or empty for a gap.
    std::optional<std::int64_t> At(std::size_t index) const;
    // Gives back the room kept for values to come.
    void ShrinkToFit();
    // Bytes the series holds, for the figures of its memory.
    std::size_t MemoryBytes() const;

private:
    // Offsets that mark a gap and a value kept whole.
    static constexpr std::uint32_t GAP = 0xFFFFFFFF;
    static constexpr std::uint32_t WHOLE = 0xFFFFFFFE;

    std::vector<std::int64_t> m_anchors;
    // Whether the block's anchor is set: a block may open with gaps.
    std::vector<bool> m_anchored;
    // Whether the block holds a value kept whole.
    std::vector<bool> m_reanchored;
    // What the next value pushed counts from.
    std::int64_t m_base = 0;
    std::vector<std::uint32_t> m_offsets;
    // Values kept whole, by index, in rising order of index.
    std::vector<std::pair<std::size_t, std::int64_t>> m_whole;
};
