// What the COM box's text names, and what one tick takes from a byte source.
#include "link/comtext.h"
#include "link/tick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

TEST(ComText, ReadsNumbersLikeStrtolAndPathsAsThey) {
    const struct {
        const char* text;
        ComTarget::Kind kind;
        int number;
        const char* path;
    } cases[] = {
        {"3", ComTarget::Number, 3, ""},
        {" 12", ComTarget::Number, 12, ""},
        {"\t12abc", ComTarget::Number, 12, ""},
        {"COM3", ComTarget::Number, 0, ""},
        {"", ComTarget::Number, 0, ""},
        {"-5", ComTarget::Number, -5, ""},
        {"+7", ComTarget::Number, 7, ""},
        {"2147483647", ComTarget::Number, INT_MAX, ""},
        {"-2147483648", ComTarget::Number, INT_MIN, ""},
        {"2147483648", ComTarget::Invalid, 0, ""},
        {"-2147483649", ComTarget::Invalid, 0, ""},
        {"99999999999999999999999", ComTarget::Invalid, 0, ""},
        {"/dev/ttyUSB0", ComTarget::Path, 0, "/dev/ttyUSB0"},
        {"  /dev/pts/3", ComTarget::Path, 0, "/dev/pts/3"},
        {"3/dev/x", ComTarget::Number, 3, ""},
    };
    for (const auto& c : cases) {
        const ComTarget got = ParseComText(c.text);
        EXPECT_EQ(got.kind, c.kind) << '"' << c.text << '"';
        if (c.kind == ComTarget::Number) {
            EXPECT_EQ(got.number, c.number) << '"' << c.text << '"';
        }
        EXPECT_EQ(got.path, c.path) << '"' << c.text << '"';
    }
}

// A source that holds `queued` bytes and delivers them as told.
struct ScriptedPort : CByteSource {
    int queued = 0;
    int readLimit = INT_MAX; // a short read delivers at most this
    bool failRead = false;
    std::vector<int> asked;

    int BytesQueued() override { return queued; }
    bool Close() override { return true; }
    int Read(unsigned char* buffer, int count) override {
        asked.push_back(count);
        if (failRead)
            return -1;
        const int n = std::min(count, readLimit);
        std::fill(buffer, buffer + n, static_cast<unsigned char>(0x20));
        queued -= n;
        return n;
    }
};

TEST(Tick, ReadsAtMostTenThousandOfWhatIsQueued) {
    ScriptedPort port;
    port.queued = 25000;
    unsigned char buffer[MAX_BYTES_PER_TICK];
    std::vector<int> handedOn;
    for (int tick = 0; tick < 4; ++tick)
        handedOn.push_back(ReadTick(port, buffer));
    EXPECT_EQ(handedOn, (std::vector<int>{10000, 10000, 5000, 0}));
    EXPECT_EQ(port.asked, (std::vector<int>{10000, 10000, 5000})) << "no read when nothing waits";
}

TEST(Tick, HandsOnOnlyWhatArrived) {
    unsigned char buffer[MAX_BYTES_PER_TICK];
    ScriptedPort shortRead;
    shortRead.queued = 4000;
    shortRead.readLimit = 1500;
    EXPECT_EQ(ReadTick(shortRead, buffer), 1500);
    ScriptedPort failed;
    failed.queued = 4000;
    failed.failRead = true;
    EXPECT_EQ(ReadTick(failed, buffer), 0);
}

} // namespace
