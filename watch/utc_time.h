#pragma once
// Times as the capture's times file writes them (link/frame_times.h).
#include "link/frame_times.h"

#include <optional>
#include <string>

// RFC 3339 in UTC with the offset Z and any number of fraction digits,
// "2026-12-15T15:50:00.123456Z"; empty for anything else.
std::optional<WallClock::time_point> ParseUtc(const std::string& text);
