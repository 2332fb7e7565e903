#pragma once
// A time a user gives to say where in a capture: either the time into the
// capture ("1:23:45", "23:45", "45", each with an optional fraction such as
// "1:23:45.5"), or, for a capture with its times, the wall-clock time it was
// recorded: "2026-12-15 03:12:00" in the time scale's zone (the local one),
// or RFC 3339 with its offset ("2026-12-15T03:12:00Z",
// "2026-12-15T12:12:00+09:00").
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

struct CaptureTime {
    enum class Kind { IntoCapture, Recorded };
    Kind kind = Kind::IntoCapture;
    // IntoCapture: seconds from the capture's start.
    double seconds = 0;
    // Recorded: the wall-clock instant.
    std::chrono::system_clock::time_point when;
};

// The time `text` names, or empty with `error` saying what is wrong in one
// line.
std::optional<CaptureTime> ParseCaptureTime(std::string_view text, std::string* error);
