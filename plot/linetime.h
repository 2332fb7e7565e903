#pragma once
// When a waterfall line's frame completed, and how the time scale writes it.
#include <cstdint>
#include <string>

struct LineTime {
    enum class Kind : std::uint8_t {
        // Not known: the line gets no label.
        Unknown,
        // A wall-clock time, written as the local time of day.
        Clock,
        // Time since the start of a capture that carries no times of its own.
        Offset,
    };
    Kind kind = Kind::Unknown;
    // Milliseconds since the Unix epoch (Clock) or since the start (Offset).
    std::int64_t ms = 0;
};

// "15:04:05" for a clock time (the local time of day, whole seconds),
// "+00:01:30" for an offset (hours as many digits as they need, "-" before
// a negative one), and "" for an unknown time.
std::string FormatLineTime(const LineTime& time);
