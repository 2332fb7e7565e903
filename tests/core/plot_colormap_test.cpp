#include "plot/colormap.h"
#include "plot/plotarea.h"
#include "plot_blocks.h"
#include "plot_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

// Scale position of table entry i: the first of its five steps.
double EntryStart(int i) {
    return (5.0 * i + 0.5) / kColourScaleSteps;
}

// Published entries (the first two, the middle, the last), as 8-bit sRGB: viridis and
// inferno as their authors list them in hex, turbo as its author's byte table.
TEST(PlotColorMap, TablesHoldThePublishedValues) {
    struct Case {
        ColorMap map;
        int entry;
        COLORREF want;
    } const cases[] = {
        {ColorMap::Viridis, 0, RGB(0x44, 0x01, 0x54)},
        {ColorMap::Viridis, 1, RGB(0x44, 0x02, 0x56)},
        {ColorMap::Viridis, 128, RGB(0x21, 0x91, 0x8C)},
        {ColorMap::Viridis, 255, RGB(0xFD, 0xE7, 0x25)},
        {ColorMap::Inferno, 0, RGB(0x00, 0x00, 0x04)},
        {ColorMap::Inferno, 1, RGB(0x01, 0x00, 0x05)},
        {ColorMap::Inferno, 128, RGB(0xBC, 0x37, 0x54)},
        {ColorMap::Inferno, 255, RGB(0xFC, 0xFF, 0xA4)},
        {ColorMap::Turbo, 0, RGB(48, 18, 59)},
        {ColorMap::Turbo, 1, RGB(50, 21, 67)},
        {ColorMap::Turbo, 128, RGB(164, 252, 60)},
        {ColorMap::Turbo, 255, RGB(122, 4, 3)},
        {ColorMap::Grey, 0, RGB(0, 0, 0)},
        {ColorMap::Grey, 1, RGB(1, 1, 1)},
        {ColorMap::Grey, 128, RGB(128, 128, 128)},
        {ColorMap::Grey, 255, RGB(255, 255, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapToColor(c.map, EntryStart(c.entry)), c.want)
            << ColorMapName(c.map) << " entry " << c.entry;
}

// The offset keeps its meaning under every map: the scale's ends sit at the
// same positions, and each entry covers five steps of the scale.
TEST(PlotColorMap, TablesSpanTheScaleOfTheClassicRamp) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    for (const ColorMap map : kColorMaps) {
        if (map == ColorMap::Classic)
            continue;
        SCOPED_TRACE(std::string(ColorMapName(map)));
        const COLORREF darkest = MapToColor(map, 0.0);
        const COLORREF brightest = MapToColor(map, EntryStart(255));
        for (const double below : {-0.0001, -1.0, -1e300, kNaN, 1e300})
            EXPECT_EQ(MapToColor(map, below), darkest) << below;
        for (const double above : {1.0, 1.5, 1e6})
            EXPECT_EQ(MapToColor(map, above), brightest) << above;
        // Step 5i .. 5i + 4 is entry i; step 5i + 5 the next one.
        for (int i = 0; i < 255; ++i) {
            const COLORREF entry = MapToColor(map, EntryStart(i));
            ASSERT_EQ(MapToColor(map, (5.0 * i + 4.5) / kColourScaleSteps), entry) << i;
            if (MapToColor(map, EntryStart(i + 1)) != entry)
                continue;
            // Neighbouring entries may round to the same bytes, but never
            // all the way along the scale.
            ASSERT_NE(MapToColor(map, EntryStart(i + 8)), entry) << i;
        }
    }
}

TEST(PlotColorMap, NamesRoundTripAndTheKeyCyclesThroughEveryMap) {
    std::vector<ColorMap> seen;
    ColorMap map = ColorMap::Classic;
    for (std::size_t i = 0; i < std::size(kColorMaps); ++i) {
        seen.push_back(map);
        EXPECT_EQ(ColorMapByName(ColorMapName(map)), map);
        map = NextColorMap(map);
    }
    EXPECT_EQ(map, ColorMap::Classic);
    EXPECT_EQ(seen, std::vector<ColorMap>(std::begin(kColorMaps), std::end(kColorMaps)));
    for (const char* unknown : {"", "Turbo", "gray ", "jet"})
        EXPECT_EQ(ColorMapByName(unknown), std::nullopt) << unknown;
}

// Each map colours the waterfall's columns; the default is the classic ramp.
TEST(PlotColorMap, WaterfallDrawsItsColumnsWithTheMapGiven) {
    const TestBlock block = TestBlock().AddTone(100).AddTone(-37, 0.3);
    for (const ColorMap map : kColorMaps) {
        SCOPED_TRACE(std::string(ColorMapName(map)));
        CPlotArea area;
        LoadBlock(area, block);
        TestCanvas window(1024, 2);
        area.Resize(&window, CRect{0, 0, 1024, 2});
        area.SetColorOffset(-20);
        if (map == ColorMap::Classic)
            area.DrawWaterfall(&window, 1024, BinRange{0, 1024});
        else
            area.DrawWaterfall(&window, 1024, BinRange{0, 1024}, ViewScale(), map);
        std::vector<double> levels(1024);
        area.ComputeLevels(1024, levels.data());
        for (int x = 0; x < 1024; ++x)
            ASSERT_EQ(window.GetPixel(x, 0), MapToColor(map, (-20 + levels[x]) / 60.0)) << x;
    }
}

// Levels chosen to land on known places of the scale, with an offset of
// -20 dB: 10 dB below it, 20 dB at its start (entry 0), 20.2578125 dB on step
// 5 (entry 1), 50 dB half way (step 640, entry 128), 80 dB at its end.
TEST(PlotColorMap, WaterfallColumnsOfKnownLevels) {
    const double kLevels[] = {10.0, 20.0, 20.2578125, 50.0, 80.0};
    const struct {
        ColorMap map;
        COLORREF want[5];
    } cases[] = {
        // Step 5 is 5 of blue's 256; step 640 is half way from cyan to green.
        {ColorMap::Classic,
         {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 5), RGB(0, 255, 127), RGB(255, 0, 0)}},
        {ColorMap::Viridis,
         {RGB(0x44, 0x01, 0x54), RGB(0x44, 0x01, 0x54), RGB(0x44, 0x02, 0x56),
          RGB(0x21, 0x91, 0x8C), RGB(0xFD, 0xE7, 0x25)}},
        {ColorMap::Inferno,
         {RGB(0x00, 0x00, 0x04), RGB(0x00, 0x00, 0x04), RGB(0x01, 0x00, 0x05),
          RGB(0xBC, 0x37, 0x54), RGB(0xFC, 0xFF, 0xA4)}},
        {ColorMap::Turbo,
         {RGB(48, 18, 59), RGB(48, 18, 59), RGB(50, 21, 67), RGB(164, 252, 60), RGB(122, 4, 3)}},
        {ColorMap::Grey,
         {RGB(0, 0, 0), RGB(0, 0, 0), RGB(1, 1, 1), RGB(128, 128, 128), RGB(255, 255, 255)}},
    };
    // Five bands of 200 bins, one per level, the last one 224 bins wide.
    std::vector<double> levels(1024);
    for (int bin = 0; bin < 1024; ++bin)
        levels[bin] = kLevels[std::min(bin / 200, 4)];
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ColorMapName(c.map)));
        CPlotArea area;
        TestCanvas window(1024, 2);
        area.Resize(&window, CRect{0, 0, 1024, 2});
        area.SetColorOffset(-20);
        area.DrawWaterfallLevels(&window, levels.data(), 1024, BinRange{0, 1024}, ViewScale(),
                                 c.map);
        for (int band = 0; band < 5; ++band)
            for (int x : {200 * band, 200 * band + 199})
                EXPECT_EQ(window.GetPixel(x, 0), c.want[band]) << "level " << kLevels[band];
    }
}

} // namespace
