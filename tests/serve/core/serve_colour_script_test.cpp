// The page's colour tables give every step of the scale the colour the
// window gives it.
#include "plot/colormap.h"
#include "serve/colourscript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The table of one map, six hex digits a step.
std::string Table(const std::string& script, std::string_view name) {
    const std::string key = "\"" + std::string(name) + "\": \"";
    const std::size_t start = script.find(key);
    if (start == std::string::npos)
        return {};
    const std::size_t from = start + key.size();
    return script.substr(from, script.find('"', from) - from);
}

TEST(ServeColourScript, EveryStepOfEveryMapIsTheWindowsColour) {
    const std::string script = ColourMapsScript();
    EXPECT_NE(script.find("const COLOUR_SCALE_STEPS = 1280;"), std::string::npos);
    for (ColorMap map : kColorMaps) {
        const std::string table = Table(script, ColorMapName(map));
        ASSERT_EQ(table.size(), 6u * kColourScaleSteps) << ColorMapName(map);
        for (int step = 0; step < kColourScaleSteps; ++step) {
            const COLORREF c = MapToColor(map, (step + 0.25) / kColourScaleSteps);
            const unsigned long rgb = std::stoul(table.substr(6 * step, 6), nullptr, 16);
            ASSERT_EQ(rgb, (static_cast<unsigned long>(GetRValue(c)) << 16) | (GetGValue(c) << 8) |
                               GetBValue(c))
                << ColorMapName(map) << " step " << step;
        }
        // The ends: the page clamps below and above the scale to these.
        const COLORREF below = MapToColor(map, -0.5), above = MapToColor(map, 1.5);
        EXPECT_EQ(std::stoul(table.substr(0, 6), nullptr, 16),
                  (static_cast<unsigned long>(GetRValue(below)) << 16) | (GetGValue(below) << 8) |
                      GetBValue(below));
        EXPECT_EQ(std::stoul(table.substr(table.size() - 6), nullptr, 16),
                  (static_cast<unsigned long>(GetRValue(above)) << 16) | (GetGValue(above) << 8) |
                      GetBValue(above));
    }
}

} // namespace
