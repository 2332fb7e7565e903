// Absolute frequencies written for the grid's labels and the rows.
#include "plot/absolutefrequency.h"
#include "plot/labels.h"

#include <gtest/gtest.h>

namespace {

constexpr FrequencyUnitStyle kLetter = FrequencyUnitStyle::Letter;
constexpr FrequencyUnitStyle kFull = FrequencyUnitStyle::Full;

TEST(PlotAbsoluteFrequency, KeepsTheResolutionInTheUnitThatFits) {
    // The wide span's rows give offsets to 0.01 Hz; the grid's lines are
    // 10 kHz apart.
    const double tone = BinToKHz(612, 253.90625);
    struct Case {
        double offsetKHz;
        double centreHz;
        double resolutionHz;
        int maxChars;
        FrequencyUnitStyle style;
        const char* text;
    };
    const Case cases[] = {
        {-120, 433920000, 1e4, 8, kLetter, "433.80M"},
        {0, 433920000, 1e4, 8, kLetter, "433.92M"},
        {120, 433920000, 1e4, 8, kLetter, "434.04M"},
        {tone, 433920000, 0.01, 20, kFull, "433.94479553MHz"},
        {-tone, 433920000, 0.01, 20, kFull, "433.89520447MHz"},
        {10, 2400000000, 1e4, 8, kLetter, "2.40001G"},
        // A centre near zero: below it, negative frequencies.
        {-120, 100000, 1e4, 8, kLetter, "-20k"},
        {0, 5000, 1e4, 8, kLetter, "10k"},
        {-5, 5000, 1e4, 8, kLetter, "0"},
        {0.5, 0, 1, 8, kFull, "500Hz"},
        // A resolution that is no power of ten keeps the digit below it.
        {0, 433920000, 248, 20, kFull, "433.9200MHz"},
        // Where the preferred unit does not fit, a shorter one is taken.
        {1000, 1000000000, 1e6, 5, kLetter, "1001M"},
        {1000, 1000000000, 1e6, 6, kLetter, "1.001G"},
        // Nothing fits: the shortest.
        {10, 2442000000, 1e4, 4, kLetter, "2.44201G"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            FormatAbsoluteFrequency(c.offsetKHz, c.centreHz, c.resolutionHz, c.maxChars, c.style),
            c.text)
            << c.offsetKHz << " kHz from " << c.centreHz << " Hz";
    }
}

// Neighbouring grid lines never read the same, and the rows' finest step
// shows: the resolution is kept across the whole range of centres.
TEST(PlotAbsoluteFrequency, NeighboursStayApartAtEveryCentre) {
    for (double centre : {1e3, 7.1e6, 433.92e6, 2.4e9, 10.368e9, 999e9}) {
        for (int f = -120; f < 120; f += 10) {
            EXPECT_NE(FormatAbsoluteFrequency(f, centre, 1e4, 8, kLetter),
                      FormatAbsoluteFrequency(f + 10, centre, 1e4, 8, kLetter))
                << centre << " " << f;
        }
        const double bin = BinToKHz(513, 253.90625);
        EXPECT_NE(FormatAbsoluteFrequency(bin, centre, 0.01, 30, kFull),
                  FormatAbsoluteFrequency(bin + 0.00001, centre, 0.01, 30, kFull))
            << centre;
    }
}

// A resolution so fine that the count of steps overflows: a text all the
// same, its digits counted without negating the most negative count (the
// sanitizer build fails on that).
TEST(PlotAbsoluteFrequency, AResolutionBeyondTheNumbersStillGivesAText) {
    for (double centre : {-1e12, 433.92e6})
        EXPECT_FALSE(FormatAbsoluteFrequency(-10.0, centre, 1e-300, 20, kFull).empty()) << centre;
}

} // namespace
