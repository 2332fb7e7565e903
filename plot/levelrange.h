#pragma once
// The levels the spectrum's height covers: `bottom` dB on its bottom edge,
// `top` dB on its top edge. The default is the window's picture as it has
// always been, 0 to SPECTRUM_TOP_DB.
#include "plot/plotarea.h"

#include <optional>
#include <string>

struct LevelRange {
    double bottom = 0.0;
    double top = SPECTRUM_TOP_DB;

    // Every range lies within these levels, and the keys move by the step.
    static constexpr double LOWEST = -200.0;
    static constexpr double HIGHEST = 300.0;
    static constexpr double STEP = 10.0;
    // Narrowing stops at this extent.
    static constexpr double NARROWEST = 10.0;

    bool operator==(const LevelRange&) const = default;

    // Height in pixels above the bottom edge of a view h pixels high. For
    // the default range it is exactly (level / top) * h.
    double Height(double level, int h) const { return ((level - bottom) / (top - bottom)) * h; }

    // Moved by `dB`, as far as the limits allow, keeping the extent.
    LevelRange Shifted(double dB) const;
    // A STEP less (more) at either end; unchanged at NARROWEST or the limits.
    LevelRange Narrowed() const;
    LevelRange Widened() const;
    // About STEP under the noise floor to about STEP over the strongest
    // level, each rounded to STEP; none when either is not a finite number.
    static std::optional<LevelRange> Fit(double floor, double strongest);
};

// "BOTTOM:TOP" in dB, decimal numbers with BOTTOM < TOP, both within the
// limits; false (range untouched) otherwise.
bool ParseLevelRange(const std::string& text, LevelRange* range);
