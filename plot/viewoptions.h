#pragma once
// What the user has switched on beyond the plain picture: averaging over
// `average` frames (0 for off), the max and min holds, the noise floor with
// each listed peak's distance from it, the spectrum's level range and its
// markers, and the receiver's centre frequency that turns the offsets the
// views write into absolute frequencies. The defaults leave the views
// exactly as they are without them.
#include "plot/levelrange.h"
#include "plot/markers.h"

#include <optional>

struct ViewOptions {
    int average = 0;
    bool maxHold = false;
    bool minHold = false;
    bool snr = false;
    LevelRange range;
    Markers markers;
    // In Hz; none while the centre is not known, and the views write offsets.
    std::optional<double> centreHz;

    bool operator==(const ViewOptions&) const = default;
};

// The frames the averaging key steps through, from off and back to off.
inline constexpr int AVERAGE_STEPS[] = {4, 16, 64};

// The step after `average` frames (0 for off): the first step above it, or
// off after the last; an average set elsewhere (--average 10) goes on to
// the next step above it.
inline int NextAverageStep(int average) {
    for (int step : AVERAGE_STEPS) {
        if (step > average)
            return step;
    }
    return 0;
}
