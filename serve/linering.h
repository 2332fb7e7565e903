#pragma once
// The recent lines a new viewer is sent on connecting: at most a capacity
// of lines, and none older than a duration behind the newest, so that its
// memory is bounded whatever the line rate. Every line pushed gets the next
// sequence number; a reader keeps the number of the next line it wants and
// learns from Oldest() how many fell out before it read them.
#include <cstdint>
#include <deque>
#include <vector>

class CLineRing {
public:
    // Ten minutes of lines at the device's line rate.
    static constexpr double kKeepSeconds = 600.0;
    static constexpr std::size_t kDefaultCapacity = 2250;

    explicit CLineRing(std::size_t capacity = kDefaultCapacity, double keepSeconds = kKeepSeconds);

    // Adds a line with its UTC time in milliseconds; returns its number.
    std::uint64_t Push(std::vector<std::uint8_t> line, double utcMilliseconds);

    // The number of the oldest line kept (End() when none is).
    std::uint64_t Oldest() const { return m_end - m_lines.size(); }
    // One past the newest line's number: the number the next line gets.
    std::uint64_t End() const { return m_end; }
    std::size_t Size() const { return m_lines.size(); }
    // Oldest() <= number < End().
    const std::vector<std::uint8_t>& At(std::uint64_t number) const;

private:
    struct Kept {
        std::vector<std::uint8_t> line;
        double utcMilliseconds;
    };
    std::size_t m_capacity;
    double m_keepMilliseconds;
    std::deque<Kept> m_lines;
    std::uint64_t m_end = 0;
};
