#include "link/wireformat.h"
#include "plot/labels.h"
#include "plot/markers.h"
#include "plot/noisefloor.h"
#include "plot_blocks.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Levels of a block, as the spectrum computes them.
std::vector<double> LevelsOf(const TestBlock& block) {
    CPlotArea area;
    LoadBlock(area, block);
    std::vector<double> levels(1024);
    area.ComputeLevels(1024, levels.data());
    return levels;
}

TEST(PlotMarkers, SnapToTheStrongestBinWithinReach) {
    // A tone on bin 612 with its skirts, a weaker one on bin 475, and a
    // flat floor between them, on which the nearest bin wins.
    std::vector<double> levels(1024, 0.0);
    levels[611] = 40.0;
    levels[612] = 51.4;
    levels[613] = 40.0;
    levels[475] = 30.0;
    constexpr int kReach = 5;
    struct Case {
        const char* name;
        int first, last, width, x;
        int want;
    } const cases[] = {
        // Full range on 1024 pixels: a bin a pixel.
        {"on the tone", 0, 1023, 1024, 612, 612},
        {"a few pixels off", 0, 1023, 1024, 608, 612},
        {"out of reach: the nearest bin of the floor", 0, 1023, 1024, 640, 640},
        {"the weaker tone", 0, 1023, 1024, 478, 475},
        // Two pixels a bin: the reach covers fewer bins.
        {"on half the pixels per bin", 0, 1023, 512, 304, 612},
        // Zoomed in, 50 pixels a bin: nothing within reach but the nearest.
        {"zoomed in: the nearest bin", 600, 620, 1000, 520, 610},
        {"zoomed in: on the tone's point", 600, 620, 1000, 598, 612},
        {"beyond the right edge: the last bin", 600, 620, 1000, 5000, 620},
        {"left of the left edge: the first bin", 600, 620, 1000, -300, 600},
        {"a single bin", 700, 700, 1000, 400, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SnapMarkerBin(levels.data(), 1024, c.first, c.last, c.width, c.x, kReach),
                  c.want);
    }
}

TEST(PlotMarkers, TextOfKnownTones) {
    const std::vector<double> levels = LevelsOf(TestBlock().AddTone(100).AddTone(-40, 0.1));
    const double wide = SPAN_WIDE_KHZ;
    const double a = levels[612];
    const double b = levels[472];
    EXPECT_EQ(FormatMarker('A', BinToKHz(612, wide), a), "A: +24.79553kHz 51.4 dB");
    EXPECT_EQ(FormatMarker('B', BinToKHz(472, wide), b), "B:  -9.91821kHz 31.4 dB");
    EXPECT_EQ(FormatMarkerDelta(BinToKHz(472, wide) - BinToKHz(612, wide), b - a),
              "B\u2212A: -34.71375kHz -20.0 dB");
    EXPECT_EQ(FormatMarkerDelta(0.0, 12.34), "B\u2212A:  +0.00000kHz +12.3 dB");
    // A bin with no power, and the difference of two such bins.
    EXPECT_EQ(FormatMarker('A', 0.0, -kInf), "A:  +0.00000kHz -- dB");
    EXPECT_EQ(FormatMarkerDelta(0.0, -kInf - -kInf), "B\u2212A:  +0.00000kHz -- dB");
}

TEST(PlotNoiseFloor, MedianOfTheLevels) {
    struct Case {
        const char* name;
        std::vector<double> levels;
        double want;
    } const cases[] = {
        {"odd count", {5, 1, 3}, 3},
        {"even count: the middle of the central two", {4, 1, 3, 100}, 3.5},
        {"peaks do not lift it", {1, 1, 1, 90, 95}, 1},
        {"NaN is left out", {std::numeric_limits<double>::quiet_NaN(), 2, 8}, 5},
        {"silence", std::vector<double>(1024, -kInf), -kInf},
        {"more than half silent", {-kInf, -kInf, -kInf, 7}, -kInf},
        {"half silent", {-kInf, -kInf, 7, 9}, -kInf},
        {"nothing", {}, -kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoiseFloor(c.levels.data(), static_cast<int>(c.levels.size())), c.want);
    }
}

TEST(PlotNoiseFloor, ToneOverKnownNoise) {
    // Complex Gaussian noise of unit deviation per part through the window:
    // each bin's power is exponential with mean 2 * sum(w^2), whose median
    // is ln 2 of the mean: 10 log10(2 * 267.497 * ln 2) = 25.69 dB. A mean
    // of the levels in dB would give 2.5 dB less.
    const std::vector<double> levels = LevelsOf(TestBlock().AddTone(100, 10.0).AddNoise(1.0));
    const double floor = NoiseFloor(levels.data(), 1024);
    EXPECT_NEAR(floor, 25.69, 0.5);
    // The tone stands at 71.4 dB: about 45.7 dB above the floor.
    EXPECT_NEAR(levels[612] - floor, 45.7, 1.0);
}

} // namespace
