#include "plot/labels.h"

#include <gtest/gtest.h>

namespace {

constexpr double kWide = 253.90625;
constexpr double kNarrow = 63.476563;

TEST(PlotLabels, TextsArePaddedAndSigned) {
    EXPECT_EQ(FormatPeakRow(0, BinToKHz(612, kWide)), "0: +24.79553kHz");
    EXPECT_EQ(FormatPeakRow(2, BinToKHz(412, kWide)), "2: -24.79553kHz");
    EXPECT_EQ(FormatReadout(BinToKHz(511.5, kWide)), "  -0.12398kHz");
    EXPECT_EQ(FormatReadout(BinToKHz(767.25, kWide)), " +63.29060kHz");
    EXPECT_EQ(FormatReadout(BinToKHz(383.5, kNarrow)), "  -7.96556kHz");
    EXPECT_EQ(FormatGridLabel(-120), "-120k");
    EXPECT_EQ(FormatGridLabel(0), "0k");
    EXPECT_EQ(FormatPeakNumber(1), "1");
}

// With the receiver's centre, the same places read as absolute frequencies:
// rows and the readout to the offsets' 0.01 Hz, grid labels to their 10 kHz
// in the room of "-120k"; the markers' difference stays an offset.
TEST(PlotLabels, WithACentreTheTextsGiveAbsoluteFrequencies) {
    const double ism = 433.92e6;
    const struct {
        std::string got, want;
    } cases[] = {
        {FormatPeakRow(0, BinToKHz(612, kWide), ism), "0: 433.94479553MHz"},
        {FormatPeakRow(2, BinToKHz(412, kWide), ism), "2: 433.89520447MHz"},
        {FormatReadout(BinToKHz(511.5, kWide), ism), "433.91987602MHz"},
        {FormatReadout(BinToKHz(0, kWide), ism), "433.79304688MHz"},
        {FormatReadout(BinToKHz(383.5, kNarrow), 145.8e6), "145.79203444MHz"},
        {FormatGridLabel(-120, ism), "433.80M"},
        {FormatGridLabel(0, ism), "433.92M"},
        {FormatGridLabel(120, ism), "434.04M"},
        // A centre in another unit, or so low that the edges fall below it.
        {FormatGridLabel(-120, 2.4e9), "2.39988G"},
        {FormatGridLabel(-30, 1e6), "970k"},
        {FormatGridLabel(-120, 100e3), "-20k"},
        {FormatReadout(BinToKHz(767.25, kWide), 1e9), "1.00006329060GHz"},
        {FormatMarker('A', BinToKHz(612, kWide), 51.44, ism), "A: 433.94479553MHz 51.4 dB"},
        {FormatMarkerDelta(BinToKHz(472, kWide) - BinToKHz(612, kWide), -20.0),
         "B−A: -34.71375kHz -20.0 dB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
    // A centre of 0 Hz is still a centre: the absolute text, not the offset.
    EXPECT_EQ(FormatGridLabel(0, 0.0), "0");
    EXPECT_EQ(FormatGridLabel(0, std::nullopt), "0k");
}

TEST(PlotLabels, BinToKHzPutsTheCentreAtZero) {
    EXPECT_EQ(BinToKHz(512, kWide), 0.0);
    EXPECT_EQ(BinToKHz(0, kWide), -126.953125);
    EXPECT_DOUBLE_EQ(BinToKHz(511.5, kWide), -0.1239776611328125);
    EXPECT_NEAR(BinToKHz(383.5, kNarrow), -7.9655648, 1e-7);
    // Fewer bins over the same span: the bin is wider.
    EXPECT_EQ(BinToKHz(0, 100.0, 4), -50.0);
    EXPECT_EQ(BinToKHz(3, 100.0, 4), 25.0);
}

TEST(PlotLabels, ExtremeValuesStillFormat) {
    const std::string huge = FormatReadout(1e308);
    EXPECT_EQ(huge.substr(0, 2), "+1");
    EXPECT_EQ(huge.substr(huge.size() - 9), ".00000kHz");
    EXPECT_EQ(FormatPeakRow(-2147483647 - 1, -0.0), "-2147483648:  -0.00000kHz");
}

} // namespace
