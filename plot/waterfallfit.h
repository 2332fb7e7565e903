#pragma once
// The waterfall's automatic fit: the colour offset that puts the noise floor
// at the dark end of the colour scale, so that noise shows as a faint dark
// texture and every signal above it stands out. The floor is the level
// that kFloorShare of the bins lie below, which holds steady when signals
// fill part of the range. The scale spans kColourScaleDecibels: a signal
// that much or more above the floor takes the bright end; the floor is
// never given up for it, since weak signals are what a fit is asked for.
#include "plot/waterfallhistory.h"

#include <optional>
#include <vector>

constexpr double kFloorShare = 0.1;

// The fit for a pool of levels in dB, as an offset in whole dB; none when no
// level is a finite number (bins of no power, or no bins at all).
std::optional<int> FitColourOffset(std::vector<float> levels);

// The fit for the bins first .. last - 1 of the newest `lines` kept lines.
std::optional<int> FitColourOffset(const CWaterfallHistory& history, int lines, int first,
                                   int last);
