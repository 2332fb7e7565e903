#include "plot/levelrange.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

LevelRange LevelRange::Shifted(double dB) const {
    const double extent = top - bottom;
    const double newBottom = std::clamp(bottom + dB, LOWEST, HIGHEST - extent);
    return LevelRange{newBottom, newBottom + extent};
}

LevelRange LevelRange::Narrowed() const {
    if (top - bottom - 2 * STEP < NARROWEST)
        return *this;
    return LevelRange{bottom + STEP, top - STEP};
}

LevelRange LevelRange::Widened() const {
    return LevelRange{std::max(bottom - STEP, LOWEST), std::min(top + STEP, HIGHEST)};
}

std::optional<LevelRange> LevelRange::Fit(double floor, double strongest) {
    if (!std::isfinite(floor) || !std::isfinite(strongest))
        return std::nullopt;
    const auto rounded = [](double level) { return std::round(level / STEP) * STEP; };
    LevelRange range;
    range.bottom = std::clamp(rounded(floor - STEP), LOWEST, HIGHEST - NARROWEST);
    range.top = std::clamp(rounded(strongest + STEP), range.bottom + NARROWEST, HIGHEST);
    return range;
}

namespace {

// A plain decimal number: an optional minus, digits, an optional fraction.
bool ParseLevel(const std::string& text, double* level) {
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == digits || text.find_first_not_of("0123456789.", digits) != std::string::npos)
        return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return false;
    *level = value;
    return true;
}

} // namespace

bool ParseLevelRange(const std::string& text, LevelRange* range) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    LevelRange parsed;
    if (!ParseLevel(text.substr(0, colon), &parsed.bottom) ||
        !ParseLevel(text.substr(colon + 1), &parsed.top))
        return false;
    if (!(parsed.bottom < parsed.top) || parsed.bottom < LevelRange::LOWEST ||
        parsed.top > LevelRange::HIGHEST)
        return false;
    *range = parsed;
    return true;
}
