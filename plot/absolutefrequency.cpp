#include "plot/absolutefrequency.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

struct Unit {
    int exponent; // the unit is 10^exponent Hz
    const char* letter;
    const char* full;
};

// Largest first: the preferred unit is the first that leaves a whole part.
constexpr Unit kUnits[] = {
    {9, "G", "GHz"},
    {6, "M", "MHz"},
    {3, "k", "kHz"},
    {0, "", "Hz"},
};

// |n| · 10^digit Hz written in `unit`: the decimal point placed, or zeros
// appended when the digit lies above the unit.
std::string InUnit(std::int64_t n, int digit, const Unit& unit, FrequencyUnitStyle style) {
    // The magnitude in unsigned arithmetic: the most negative value has no
    // positive counterpart.
    const std::uint64_t magnitude =
        n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    std::string digits = std::to_string(magnitude);
    const int decimals = unit.exponent - digit;
    if (n != 0 && decimals < 0)
        digits.append(static_cast<std::size_t>(-decimals), '0');
    if (decimals > 0) {
        if (static_cast<int>(digits.size()) <= decimals)
            digits.insert(0, static_cast<std::size_t>(decimals + 1) - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    }
    std::string text = n < 0 ? "-" : "";
    text += digits;
    text += style == FrequencyUnitStyle::Letter ? unit.letter : unit.full;
    return text;
}

} // namespace

std::string FormatAbsoluteFrequency(double offsetKHz, double centreHz, double resolutionHz,
                                    int maxChars, FrequencyUnitStyle style) {
    const double hz = AbsoluteHz(offsetKHz, centreHz);
    // The decimal digit kept: the power of ten at or below the resolution.
    const int digit = resolutionHz > 0.0 && std::isfinite(resolutionHz)
                          ? static_cast<int>(std::floor(std::log10(resolutionHz) + 1e-9))
                          : 0;
    const double step = std::pow(10.0, digit);
    const std::int64_t n = static_cast<std::int64_t>(std::llround(hz / step));

    std::string preferred;
    for (const Unit& unit : kUnits) {
        if (std::fabs(hz) >= std::pow(10.0, unit.exponent) || unit.exponent == 0) {
            preferred = InUnit(n, digit, unit, style);
            break;
        }
    }
    if (static_cast<int>(preferred.size()) <= maxChars)
        return preferred;
    std::string shortest = preferred;
    for (const Unit& unit : kUnits) {
        const std::string text = InUnit(n, digit, unit, style);
        if (text.size() < shortest.size())
            shortest = text;
    }
    return shortest;
}
