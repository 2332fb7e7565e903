// Frames as comma-separated values: the header names every column, the
// numbers keep a decimal point under any locale, and a change of span
// brings a new header.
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

CsvFrame Frame(long number, double span, bool withLevels) {
    CsvFrame frame;
    frame.frame = number;
    frame.spanKHz = span;
    frame.levels.assign(1024, -20.25);
    frame.levels[612] = 41.5;
    frame.levels[100] = -std::numeric_limits<double>::infinity();
    frame.peaks = {612, 100};
    frame.withLevels = withLevels;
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
    CLevelsCsv csv;
    CsvFrame first = Frame(1, 253.90625, true);
    first.time = "2026-12-15T15:50:00.123456Z";
    const std::vector<std::string> lines = Lines(csv.Rows(first));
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

TEST(LevelsCsv, ANewSpanBringsANewHeader) {
    CLevelsCsv csv;
    const struct {
        double span;
        bool header;
    } frames[] = {{253.90625, true}, {253.90625, false}, {63.476563, true}, {253.90625, true}};
    long number = 0;
    for (const auto& f : frames) {
        const std::vector<std::string> lines = Lines(csv.Rows(Frame(++number, f.span, false)));
        ASSERT_EQ(lines.size(), f.header ? 2u : 1u) << "frame " << number;
        if (f.header) {
            EXPECT_EQ(Split(lines[0], ',').size(), 9u) << "without levels, no level columns";
        }
        EXPECT_EQ(lines.back().substr(0, lines.back().find(',')), std::to_string(number));
    }
}

} // namespace
