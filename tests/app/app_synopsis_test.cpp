// The ways to run the program, as --help, the manual page and README give
// them, are the same: each form with the same options.
#include "app/program/commandline.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using Form = std::set<std::string>;

const std::string kSourceDir = std::string(VANTOR_TEST_DATA) + "/../..";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The options a form names.
Form Options(const std::string& text) {
    static const std::regex option("(^|[^-A-Za-z0-9])(--[a-z][-a-z]*)");
    Form form;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        form.insert((*it)[2]);
    return form;
}

// --help: the usage lines before the first empty line.
std::set<Form> HelpForms() {
    std::istringstream lines(UsageText());
    std::set<Form> forms;
    for (std::string line; std::getline(lines, line) && !line.empty();)
        forms.insert(Options(line));
    return forms;
}

// The manual page: one form between each .SY and .YS.
std::set<Form> PageForms() {
    std::istringstream lines(ReadFile(kSourceDir + "/man/vantor.1.in"));
    std::set<Form> forms;
    std::string form;
    bool inForm = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".SY", 0) == 0) {
            inForm = true;
            form.clear();
        } else if (line.rfind(".YS", 0) == 0 && inForm) {
            forms.insert(Options(form));
            inForm = false;
        } else if (inForm) {
            for (std::size_t at; (at = line.find("\\-")) != std::string::npos;)
                line.replace(at, 2, "-");
            form += " " + line;
        }
    }
    return forms;
}

// README: the first cell of each row of the command table that runs vantor.
std::set<Form> ReadmeForms() {
    const std::string text = ReadFile(kSourceDir + "/README.md");
    const std::size_t section = text.find("\n## Command line\n");
    std::istringstream lines(text.substr(section, text.find("\n## ", section + 1) - section));
    std::set<Form> forms;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| `vantor ", 0) == 0)
            forms.insert(Options(line.substr(0, line.find("` |"))));
    }
    return forms;
}

std::string Show(const std::set<Form>& forms) {
    std::string text;
    for (const Form& form : forms) {
        text += "\n ";
        for (const std::string& option : form)
            text += " " + option;
    }
    return text;
}

TEST(Synopsis, HelpPageAndReadmeGiveTheSameForms) {
    const std::set<Form> help = HelpForms();
    ASSERT_GE(help.size(), 2u) << UsageText();
    EXPECT_EQ(Show(PageForms()), Show(help)) << "the manual page's synopsis";
    EXPECT_EQ(Show(ReadmeForms()), Show(help)) << "README's command table";
}

} // namespace
