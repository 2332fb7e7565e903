#pragma once
// What the user has switched on beyond the plain picture: averaging over
// `average` frames (0 for off), the max and min holds, the noise floor with
// each listed peak's distance from it, and the spectrum's level range. The
// defaults leave the views exactly as they are without them.
#include "plot/levelrange.h"

struct ViewOptions {
    int average = 0;
    bool maxHold = false;
    bool minHold = false;
    bool snr = false;
    LevelRange range;

    bool operator==(const ViewOptions&) const = default;
};
