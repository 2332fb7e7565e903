#pragma once
// A frame's time as a capture's times file writes it (RFC 3339 in UTC:
// 2026-12-15T15:50:00.123456Z, the fraction optional and of any length) in
// microseconds since 1970, without the text kept; empty for anything else.
#include <cstdint>
#include <optional>
#include <string_view>

std::optional<std::int64_t> ParseUtcMicros(std::string_view text);
