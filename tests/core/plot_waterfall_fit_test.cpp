/*
 * Checks that FitColourOffset finds a whole-dB offset that, added to the levels, puts the noise
 * floor at the dark end of the colour scale. It reads either a given number of the newest lines of
 * a CWaterfallHistory over a bin range, or a plain vector of floats. It gives no value when no
 * finite level is there.
 */
#include "plot/waterfallfit.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace {

// Level of a bin with no power, which the fit passes over just as it does NaN.
constexpr float kNoPower = -std::numeric_limits<float>::infinity();

// Noise around `floor` dB over every bin, with a few strong carriers.
std::vector<double> NoisyLine(double floor, unsigned seed) {
    // Seeding with the line's number draws the same 3 dB noise on every run.
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 3.0);
    std::vector<double> levels(CWaterfallHistory::kLevelsPerLine);
    for (double& level : levels)
        level = floor + noise(random);
    levels[200] = floor + 45.0;
    levels[700] = floor + 80.0; // more than the scale spans
    // A non-finite level among finite ones, which the fit must skip.
    levels[512] = -std::numeric_limits<double>::infinity();
    return levels;
}

TEST(PlotWaterfallFit, PutsTheNoiseFloorAtTheDarkEnd) {
    for (const double floor : {-30.0, 12.0, 47.5}) {
        SCOPED_TRACE(floor);
        CWaterfallHistory history(20);
        for (unsigned k = 0; k < 20; ++k)
            history.Add(NoisyLine(floor, k).data(), CWaterfallHistory::kLevelsPerLine,
                        LineColouring{}, FULL_RANGE, LineTime{});
        // Only the newest 10 of the 20 lines count, over every bin.
        const std::optional<int> offset =
            FitColourOffset(history, 10, 0, CWaterfallHistory::kLevelsPerLine);
        ASSERT_TRUE(offset.has_value());
        // A tenth of the noise lies below the dark end, most of it within
        // the bottom sixth of the scale; the carriers stay above it all.
        int below = 0, low = 0, total = 0;
        for (int age = 0; age < 10; ++age)
            for (int bin = 0; bin < CWaterfallHistory::kLevelsPerLine; ++bin) {
                const double level = history.At(age).levels[bin];
                // The carriers and the bin of no power are not noise, so they stay out of the
                // shares.
                if (bin == 200 || bin == 700 || bin == 512)
                    continue;
                ++total;
                below += level + *offset < 0.0;
                low += level + *offset < 10.0;
            }
        EXPECT_NEAR(static_cast<double>(below) / total, kFloorShare, 0.05);
        EXPECT_GT(static_cast<double>(low) / total, 0.9);
        EXPECT_GT(history.At(0).levels[200] + *offset, 40.0);
    }
}

TEST(PlotWaterfallFit, LooksOnlyAtTheShownBinsOfTheNewestLines) {
    CWaterfallHistory history(4);
    std::vector<double> line(CWaterfallHistory::kLevelsPerLine, 90.0);
    history.Add(line.data(), CWaterfallHistory::kLevelsPerLine, {}, FULL_RANGE,
                {}); // older: left out
    std::fill(line.begin() + 100, line.begin() + 200, 20.0);
    history.Add(line.data(), CWaterfallHistory::kLevelsPerLine, {}, FULL_RANGE, {});
    // Bins 100 to 200 of the newest line hold only 20s, giving -20; over all bins the 90s fill
    // most of the line and give -90.
    EXPECT_EQ(FitColourOffset(history, 1, 100, 200), -20);
    EXPECT_EQ(FitColourOffset(history, 1, 0, CWaterfallHistory::kLevelsPerLine), -90);
    // The older line's 90s join in, yet the newer line's 20s still set the low end.
    EXPECT_EQ(FitColourOffset(history, 2, 100, 200), -20);
}

TEST(PlotWaterfallFit, GivesNoneWithoutAFiniteLevel) {
    EXPECT_EQ(FitColourOffset(std::vector<float>{}), std::nullopt);
    EXPECT_EQ(
        FitColourOffset(std::vector<float>{kNoPower, std::numeric_limits<float>::quiet_NaN()}),
        std::nullopt);
    // The finite -12.4 alone sets the offset, rounded to 12.
    EXPECT_EQ(FitColourOffset(std::vector<float>{kNoPower, -12.4f}), 12);
    EXPECT_EQ(FitColourOffset(std::vector<float>{std::numeric_limits<float>::max()}), -1000000);
    CWaterfallHistory empty(3);
    // An empty history, a negative line count or a range ending before it starts also give none.
    EXPECT_EQ(FitColourOffset(empty, 3, 0, 1024), std::nullopt);
    EXPECT_EQ(FitColourOffset(empty, -1, 900, 100), std::nullopt);
}

} // namespace
