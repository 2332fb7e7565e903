// The simulator's signals that a user meets first (its defaults and every
// command in README and the manual pages) draw their dots inside the scope
// of a window at its start size and gain.
#include "app/window/vantordlg.h"
#include "plot/plotlayout.h"
#include "sim/frames.h"
#include "sim/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kSourceDir = std::string(VANTOR_TEST_DATA) + "/../..";

// The scope's box at the start size.
CRect StartScope() {
    return ComputePlotLayout(CRect{0, 0, CVantorDlg::START_WIDTH, CVantorDlg::START_HEIGHT}).scope;
}

// Whether a dot for the sample value v lands inside a box `side` pixels wide
// at gain 1: the dot covers its pixel and the one before it.
bool Inside(double v, int side) {
    const int x = side / 2 + static_cast<int>(v);
    return x - 1 >= 0 && x <= side - 1;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The arguments of every vantor-sim command in the text's example blocks,
// roff escapes undone and continued lines joined. A command ends at a
// redirection, a pipe, a background & or a comment.
std::vector<std::vector<std::string>> SimCommands(std::string text) {
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;)
        text.replace(at, 2, "-");
    for (std::size_t at; (at = text.find("\\e\n")) != std::string::npos;)
        text.replace(at, 3, " ");
    std::vector<std::vector<std::string>> commands;
    std::istringstream lines(text);
    bool inExample = false;
    for (std::string line; std::getline(lines, line);) {
        // Example blocks: fenced in Markdown, .EX to .EE in roff.
        if (line.rfind("```", 0) == 0 || line.rfind(".EX", 0) == 0 || line.rfind(".EE", 0) == 0) {
            inExample = line.rfind(".EE", 0) != 0 && !(inExample && line.rfind("```", 0) == 0);
            continue;
        }
        if (!inExample)
            continue;
        std::istringstream words(line);
        std::vector<std::string> args;
        bool inCommand = false;
        for (std::string word; words >> word;) {
            if (inCommand && (word == "&" || word == "|" || word[0] == '>' || word[0] == '#'))
                break;
            if (inCommand)
                args.push_back(word);
            else if (word.size() >= 10 && word.compare(word.size() - 10, 10, "vantor-sim") == 0)
                inCommand = true;
        }
        if (inCommand)
            commands.push_back(args);
    }
    return commands;
}

TEST(SimExamples, TheScopesReachIsTheStartWindowsScope) {
    const int side = StartScope().Width();
    ASSERT_EQ(side, StartScope().Height());
    EXPECT_TRUE(Inside(SIM_SCOPE_REACH, side));
    EXPECT_TRUE(Inside(-SIM_SCOPE_REACH, side));
    EXPECT_FALSE(Inside(SIM_SCOPE_REACH + 1, side) && Inside(-SIM_SCOPE_REACH - 1, side));
    EXPECT_NE(std::string(SimUsage()).find(std::to_string(static_cast<int>(SIM_SCOPE_REACH))),
              std::string::npos)
        << "the help says which amplitudes fit";
}

TEST(SimExamples, EveryDocumentedSignalStaysInsideTheScope) {
    std::vector<std::vector<std::string>> commands{{}}; // the defaults
    for (const char* doc : {"/README.md", "/man/vantor.1.in", "/man/vantor-sim.1.in"}) {
        const std::vector<std::vector<std::string>> found = SimCommands(ReadFile(kSourceDir + doc));
        EXPECT_FALSE(found.empty()) << doc;
        commands.insert(commands.end(), found.begin(), found.end());
    }
    const int side = StartScope().Width();
    for (const std::vector<std::string>& args : commands) {
        std::string shown = "vantor-sim";
        std::vector<const char*> argv{"vantor-sim"};
        for (const std::string& arg : args) {
            argv.push_back(arg.c_str());
            shown += " " + arg;
        }
        SimOptions options;
        std::string error;
        ASSERT_TRUE(ParseSimOptions(static_cast<int>(argv.size()), argv.data(), options, error))
            << shown << ": " << error;
        if (!options.replayPath.empty() || options.help || options.version)
            continue; // sends a capture, whose signal another command made
        CSimFrames frames(options);
        double largest = 0;
        for (int f = 0; f < 8; ++f) {
            frames.Next();
            const SampleBlock& block = frames.LastBlock();
            for (int i = 0; i < SAMPLES_PER_FRAME; ++i) {
                largest = std::max({largest, std::fabs(block.re[i]), std::fabs(block.im[i])});
                ASSERT_TRUE(Inside(block.re[i], side) && Inside(-block.im[i], side))
                    << shown << ": sample " << i << " of frame " << f << " is " << block.re[i]
                    << ", " << block.im[i];
            }
        }
        EXPECT_GT(largest, 5.0) << shown << ": the signal should fill part of the scope";
    }
}

} // namespace
