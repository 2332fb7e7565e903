#pragma once
// The waterfall's colour maps: the five-segment ramp it has always drawn
// with (black, blue, cyan, green, yellow, red), and published maps of 256
// entries each. Every map is read the same way: a level plus the colour
// offset, over the scale's span in dB, gives a position on the scale, 0 at
// its dark end and 1 at its bright end, so the offset means the same under
// every map.
#include "gdi/types.h"

#include <optional>
#include <string_view>

// The colour scale spans this many dB from its dark end to its bright end.
constexpr double kColourScaleDecibels = 60.0;
// Positions on the scale are resolved to this many steps (0.046875 dB each).
constexpr int kColourScaleSteps = 1280;

enum class ColorMap { Classic, Turbo, Viridis, Inferno, Grey };

// Every map, in the order a key cycles through them.
inline constexpr ColorMap kColorMaps[] = {ColorMap::Classic, ColorMap::Turbo, ColorMap::Viridis,
                                          ColorMap::Inferno, ColorMap::Grey};

// The name a user gives a map by ("classic", "turbo", ...).
std::string_view ColorMapName(ColorMap map);
// The map of that name, exactly as ColorMapName spells it.
std::optional<ColorMap> ColorMapByName(std::string_view name);
// The map after `map`, the first after the last.
ColorMap NextColorMap(ColorMap map);

// The step of a scale position: value x kColourScaleSteps truncated toward
// zero; below 0 for anything below the scale, NaN and positions an int
// cannot hold included.
int ColourScaleStep(double value);

// The colour of scale position `value` under `map`. Below the scale every
// map gives its dark end, above it its bright end. A table's entry is the
// step divided by 5, so each of its 256 colours spans 5 steps.
COLORREF MapToColor(ColorMap map, double value);
