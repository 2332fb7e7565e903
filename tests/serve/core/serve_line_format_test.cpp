// The line a browser reads: the dB-to-byte rule, the header's fields as a
// reader finds them, and the peaks the window's search gives.
#include "serve/lineformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

std::vector<double> Noise(double dB) {
    return std::vector<double>(kLineBins, dB);
}

TEST(ServeLineFormat, LevelsMapToBytesOnTheDocumentedScale) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double dB;
        int byte;
    } cases[] = {
        {0.0, 0},     {0.3, 0},       {0.32, 1},         {0.625, 1}, {51.42, 82},
        {150.0, 240}, {159.375, 255}, {159.7, 255},      {1e9, 255}, {-3.0, 0},
        {-inf, 0},    {inf, 255},     {std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LevelToByte(c.dB), c.byte) << c.dB;
    // Every byte reads back as a level that maps to it again.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(LevelToByte(ByteToLevel(static_cast<std::uint8_t>(b))), b);
}

TEST(ServeLineFormat, HeaderFieldsAndLevelsReadBack) {
    std::vector<double> levels = Noise(20.0);
    levels[612] = 51.42;
    levels[100] = 40.0;
    levels[900] = 30.0;
    levels[0] = -std::numeric_limits<double>::infinity();
    LineFrame frame;
    frame.number = (1ULL << 32) + 7; // kept modulo 2^32
    frame.utcMilliseconds = 1765843200123.5;
    frame.spanKHz = 63.476563;
    frame.floorDb = 20.25;
    frame.levels = levels.data();

    for (const std::optional<double> centre : {std::optional<double>(), std::optional(433.92e6)}) {
        frame.centreHz = centre;
        const std::vector<std::uint8_t> bytes = EncodeLine(frame);
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kLineBytes));
        const std::optional<DecodedLine> line = DecodeLine(bytes.data(), bytes.size());
        ASSERT_TRUE(line);
        EXPECT_EQ(line->number, 7u);
        EXPECT_EQ(line->utcMilliseconds, frame.utcMilliseconds);
        EXPECT_EQ(line->spanKHz, frame.spanKHz);
        EXPECT_EQ(line->centreHz, centre);
        EXPECT_FLOAT_EQ(line->floorDb, 20.25f);
        EXPECT_FLOAT_EQ(line->baseDb, kLineBaseDb);
        EXPECT_FLOAT_EQ(line->stepDb, kLineStepDb);
        EXPECT_EQ(line->peaks[0], 612);
        EXPECT_EQ(line->peaks[1], 100);
        EXPECT_EQ(line->peaks[2], 900);
        EXPECT_EQ(line->levels[612], LevelToByte(51.42));
        EXPECT_EQ(line->levels[0], 0);
        EXPECT_EQ(line->levels[511], LevelToByte(20.0));
    }
}

TEST(ServeLineFormat, FewerPeaksThanListedAreMarkedAbsent) {
    std::vector<double> levels = Noise(20.0);
    levels[300] = 60.0;
    LineFrame frame;
    frame.levels = levels.data();
    const std::vector<std::uint8_t> bytes = EncodeLine(frame);
    const std::optional<DecodedLine> line = DecodeLine(bytes.data(), bytes.size());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->peaks[0], 300);
    EXPECT_EQ(line->peaks[1], -1);
    EXPECT_EQ(line->peaks[2], -1);
}

TEST(ServeLineFormat, OtherBytesAreNoLine) {
    std::vector<double> levels = Noise(20.0);
    LineFrame frame;
    frame.levels = levels.data();
    std::vector<std::uint8_t> bytes = EncodeLine(frame);
    EXPECT_FALSE(DecodeLine(bytes.data(), bytes.size() - 1));
    std::vector<std::uint8_t> wrongKind = bytes;
    wrongKind[0] = 2;
    EXPECT_FALSE(DecodeLine(wrongKind.data(), wrongKind.size()));
    std::vector<std::uint8_t> wrongBins = bytes;
    wrongBins[3] = 0;
    EXPECT_FALSE(DecodeLine(wrongBins.data(), wrongBins.size()));
}

TEST(ServeLineFormat, TheLineRateFitsUnderFortyKilobitsPerSecond) {
    // A line per frame at 3.75 frames a second, with the WebSocket's
    // four-byte frame head, and the state repeated each second (well under
    // 200 bytes), must stay under 40 kbit/s.
    const double bitsPerSecond = ((kLineBytes + 4) * 3.75 + 200) * 8;
    EXPECT_LT(bitsPerSecond, 40000.0);
}

} // namespace
