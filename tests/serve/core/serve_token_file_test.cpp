// The token file: its first line is the token; a file anyone may read, an
// empty one, an overlong token and a missing file are refused with why.
#include "serve/tokenfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

class ServeTokenFile : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantor-token-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& text, mode_t mode = 0600) {
        const std::string path = dir + "/token";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        ::chmod(path.c_str(), mode);
        return path;
    }
    std::string dir;
};

TEST_F(ServeTokenFile, TheFirstLineWithoutSurroundingSpaceIsTheToken) {
    const struct {
        const char* text;
        const char* token;
    } cases[] = {
        {"s3cret", "s3cret"},
        {"s3cret\n", "s3cret"},
        {"  s3cret \r\nsecond line\n", "s3cret"},
        {"two words\n", "two words"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ReadTokenFile(Write(c.text, 0640), &error), std::optional<std::string>(c.token))
            << error;
    }
}

TEST_F(ServeTokenFile, RefusesWhatProtectsNothingOrIsNoToken) {
    const struct {
        std::string text;
        mode_t mode;
        const char* reason;
    } cases[] = {
        {"s3cret\n", 0644, "every user may read it"},
        {"", 0600, "no token"},
        {" \n s3cret\n", 0600, "no token"},
        {std::string(kMaxTokenLength + 1, 'x'), 0600, "longer than"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadTokenFile(Write(c.text, c.mode), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(ReadTokenFile(dir + "/missing", &error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(ReadTokenFile(dir, &error));
}

} // namespace
