// Frames as comma-separated values: one header names every column, the
// numbers keep a decimal point under any locale, and the options' columns
// sit where the header names them.
#include "plot/levels_csv.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.push_back("");
    return parts;
}

// The rows of a text, each ending in a newline.
std::vector<std::string> Lines(const std::string& text) {
    EXPECT_TRUE(!text.empty() && text.back() == '\n') << text;
    std::vector<std::string> lines = Split(text, '\n');
    lines.pop_back();
    return lines;
}

CsvFrame Frame(long number, double span) {
    CsvFrame frame;
    frame.frame = number;
    frame.spanKHz = span;
    frame.levels.assign(1024, -20.25);
    frame.levels[612] = 41.5;
    frame.levels[100] = -std::numeric_limits<double>::infinity();
    frame.peaks = {612, 100};
    return frame;
}

TEST(LevelsCsv, HeaderAndRowsUnderACommaLocale) {
    // The numbers must not follow a locale that writes decimal commas.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (tools/setup.sh makes it)";
    // The premise: this locale does write decimal commas.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    const std::string commaProbe = probe;
    CsvColumns columns;
    columns.levels = true;
    columns.spanKHz = 253.90625;
    const CLevelsCsv csv(columns);
    CsvFrame first = Frame(1, 253.90625);
    first.time = "2026-12-15T15:50:00.123456Z";
    const std::vector<std::string> lines = Lines(csv.Header(1024) + csv.Row(first));
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(commaProbe, "1,5");
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::string> header = Split(lines[0], ',');
    const std::vector<std::string> row = Split(lines[1], ',');
    ASSERT_EQ(header.size(), 9u + 1024u);
    ASSERT_EQ(row.size(), header.size());
    EXPECT_EQ(std::vector<std::string>(header.begin(), header.begin() + 9),
              (std::vector<std::string>{"frame", "time", "span kHz", "peak 0 kHz", "peak 0 dB",
                                        "peak 1 kHz", "peak 1 dB", "peak 2 kHz", "peak 2 dB"}));
    EXPECT_EQ(header[9], "-126.953125 kHz");
    EXPECT_EQ(header[9 + 512], "0 kHz");
    EXPECT_EQ(header[9 + 513], "0.247955322265625 kHz") << "shortest text of the bin's offset";
    EXPECT_EQ(
        std::vector<std::string>(row.begin(), row.begin() + 9),
        (std::vector<std::string>{"1", "2026-12-15T15:50:00.123456Z", "253.90625",
                                  "24.7955322265625", "41.5", "-102.1575927734375", "", "", ""}))
        << "a level that is not finite and a missing peak are empty cells";
    EXPECT_EQ(row[9], "-20.25");
    EXPECT_EQ(row[9 + 100], "");
}

// Where the span may change, the level columns are named by bin, and each
// row's span says what its bins mean.
TEST(LevelsCsv, LevelColumnsAreNamedByBinWhenTheSpanIsNotKnown) {
    CsvColumns columns;
    columns.levels = true;
    const CLevelsCsv csv(columns);
    const std::vector<std::string> header = Split(Lines(csv.Header(1024))[0], ',');
    ASSERT_EQ(header.size(), 9u + 1024u);
    EXPECT_EQ(header[9], "bin 0");
    EXPECT_EQ(header[9 + 1023], "bin 1023");
    for (double span : {253.90625, 63.476563}) {
        const std::vector<std::string> row = Split(Lines(csv.Row(Frame(1, span)))[0], ',');
        ASSERT_EQ(row.size(), header.size());
        EXPECT_EQ(row[2], span == 253.90625 ? "253.90625" : "63.476563");
        EXPECT_EQ(row[9 + 612], "41.5");
    }
}

// The averaging count and the floor add columns; each peak's height above
// the floor follows its level, and a missing peak leaves it empty.
TEST(LevelsCsv, AveragingAndFloorColumns) {
    CsvColumns columns;
    columns.averaged = true;
    columns.floor = true;
    columns.centreHz = 433.92e6;
    const CLevelsCsv csv(columns);
    EXPECT_EQ(csv.Header(1024), "frame,time,span kHz,averaged frames,floor dB,"
                                "peak 0 kHz,peak 0 Hz,peak 0 dB,peak 0 snr dB,"
                                "peak 1 kHz,peak 1 Hz,peak 1 dB,peak 1 snr dB,"
                                "peak 2 kHz,peak 2 Hz,peak 2 dB,peak 2 snr dB\n");
    CsvFrame frame = Frame(7, 253.90625);
    frame.averagedFrames = 5;
    frame.floor = -20.25;
    // Bin 612 lies 24.7955322265625 kHz above the centre: 61.75 dB above a
    // floor of -20.25 dB at 41.5 dB; bin 100's level is not finite.
    EXPECT_EQ(csv.Row(frame), "7,,253.90625,5,-20.25,"
                              "24.7955322265625,433944795.53222656,41.5,61.75,"
                              "-102.1575927734375,433817842.40722656,,,"
                              ",,,\n");
}

} // namespace
