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
