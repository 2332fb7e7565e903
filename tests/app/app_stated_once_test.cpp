// The averaging key's steps, the default level range and the range's limits
// have one home each (AVERAGE_STEPS, LevelRange). --help makes its texts from
// them; the translations, the manual page and README state them in words,
// and are read here against the constants, so that a change to one fails
// until every text follows.
#include "app/strings.h"
#include "app/window/keys.h"
#include "app_english.h"
#include "plot/levelrange.h"
#include "plot/viewoptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kSourceDir = std::string(VANTOR_TEST_DATA) + "/../..";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The manual page's running text: its lines joined by spaces, "\-" a minus.
std::string ManualPageText() {
    std::string text = ReadFile(kSourceDir + "/man/vantor.1.in");
    for (char& c : text)
        c = c == '\n' ? ' ' : c;
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;)
        text.erase(at, 1);
    return text;
}

std::string Figure(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// The steps joined by `separator`: "4, 16, 64".
std::string Steps(const std::string& separator) {
    std::string text;
    for (const int step : AVERAGE_STEPS)
        text += (text.empty() ? "" : separator) + std::to_string(step);
    return text;
}

TEST(StatedOnce, TextsGiveTheAveragingStepsAndTheLevelRangeAsTheirConstants) {
    const std::string bottom = Figure(LevelRange().bottom);
    const std::string top = Figure(LevelRange().top);
    const std::string limits = Figure(LevelRange::LOWEST) + " to " + Figure(LevelRange::HIGHEST);
    const std::string japanese = UiText(TEXT_KEY_AVERAGE).toStdString();
    std::string averageKey;
    std::string rangeKey;
    {
        InEnglish english;
        averageKey = UiText(TEXT_KEY_AVERAGE).toStdString();
        rangeKey = UiText(TEXT_KEY_RANGE_DEFAULT).toStdString();
    }
    const std::string readme = ReadFile(kSourceDir + "/README.md");
    const std::string manual = ManualPageText();
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(manual.empty());
    struct Case {
        const char* where;
        const std::string& text;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"the averaging key's Japanese text", japanese, Steps("・")},
        {"the averaging key's English text", averageKey, "(" + Steps(", ") + " frames)"},
        {"the range key's English text", rangeKey, "back to " + bottom + " to " + top + " dB"},
        {"README's keys", readme, "averaging over " + Steps(", ") + " frames"},
        {"README's keys", readme, "Shift+F7 back to " + bottom + ":" + top},
        {"README's --range", readme, "(default " + bottom + ":" + top + ", each from " + limits},
        {"the manual page's keys", manual, "over " + Steps(", then ") + " frames"},
        {"the manual page's keys", manual, "returns to " + bottom + " to " + top + " dB"},
        {"the manual page's --range", manual, "each from " + limits},
        {"the manual page's --range", manual, bottom + ":" + top + " when not given"},
    };
    for (const Case& c : cases)
        EXPECT_NE(c.text.find(c.said), std::string::npos) << c.where << " does not say " << c.said;
}

// --help's texts are made from the constants; this reads one through.
TEST(StatedOnce, HelpFillsTheKeysFigures) {
    for (const KeyHelp& key : KEY_HELP) {
        const QString line = KeyHelpLine(key);
        EXPECT_FALSE(line.contains(QLatin1Char('%'))) << key.keys;
        if (key.command == Command::AverageStep) {
            EXPECT_EQ(line.toStdString(),
                      "average the spectrum over " + Steps(", ") + " frames, then off, in turn");
        }
    }
}

} // namespace
