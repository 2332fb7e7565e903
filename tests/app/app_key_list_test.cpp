// The keys the manual page and README list are those of the command table:
// every key a command or a marker is reached by is named in both.
#include "app/window/keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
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

std::vector<std::string> Split(std::string text, const std::vector<std::string>& separators) {
    std::vector<std::string> pieces;
    for (;;) {
        std::size_t at = std::string::npos;
        std::size_t length = 0;
        for (const std::string& separator : separators) {
            const std::size_t found = text.find(separator);
            if (found < at) {
                at = found;
                length = separator.size();
            }
        }
        pieces.push_back(text.substr(0, at));
        if (at == std::string::npos)
            return pieces;
        text.erase(0, at + length);
    }
}

// The keys the manual page's KEYS section sets in bold: ".B F3\fR, \fPF4".
std::set<std::string> ManualPageKeys() {
    const std::string page = ReadFile(kSourceDir + "/man/vantor.1.in");
    const std::size_t begin = page.find("\n.SH KEYS\n");
    const std::size_t end = page.find("\n.SH ", begin + 1);
    std::istringstream lines(page.substr(begin, end - begin));
    std::set<std::string> keys;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".B ", 0) != 0)
            continue;
        for (const std::string& key : Split(line.substr(3), {"\\fR, \\fP"}))
            keys.insert(key);
    }
    return keys;
}

// The keys README's tables give in their first column: "F3, F4",
// "Ctrl+Space or Pause".
std::set<std::string> ReadmeKeys() {
    std::istringstream lines(ReadFile(kSourceDir + "/README.md"));
    std::set<std::string> keys;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| ", 0) != 0)
            continue;
        const std::string first = line.substr(2, line.find(" |", 2) - 2);
        for (const std::string& key : Split(first, {", ", " or "}))
            keys.insert(key);
    }
    return keys;
}

TEST(KeyList, EveryKeyOfTheCommandTableIsInTheManualPageAndReadme) {
    const std::set<std::string> manual = ManualPageKeys();
    const std::set<std::string> readme = ReadmeKeys();
    ASSERT_FALSE(manual.empty());
    ASSERT_FALSE(readme.empty());
    for (const KeyHelp& key : KEY_HELP) {
        EXPECT_TRUE(manual.count(key.keys)) << key.keys << " is not in the manual page's keys";
        EXPECT_TRUE(readme.count(key.keys)) << key.keys << " is not in README's key tables";
    }
}

} // namespace
