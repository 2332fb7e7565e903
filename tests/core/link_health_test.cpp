// The link's health on a stepped clock: the frame rate, a stall when frames
// stop, and bytes that arrive without making frames.
#include "link/linkhealth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using State = LinkHealthStatus::State;

constexpr int TICK_MS = 10;
// The line rate in one tick.
constexpr int LINE_BYTES_PER_TICK = LINE_BYTES_PER_SECOND * TICK_MS / 1000;

// A live source read every tick, with the receiver's totals moved on as its
// bytes would move them.
struct Link {
    CLinkHealth::TimePoint now{};
    CLinkHealth health{[this] { return now; }};
    LinkCounts counts;
    long long frameBytes = 0; // bytes of the frame under way

    // Runs `ms` of ticks, each bringing `bytesPerTick` bytes: whole frames
    // when framed, else bytes the receiver skips.
    void Run(int ms, int bytesPerTick, bool framed) {
        for (int t = 0; t < ms; t += TICK_MS) {
            now += std::chrono::milliseconds(TICK_MS);
            counts.bytes += bytesPerTick;
            if (framed) {
                frameBytes += bytesPerTick;
                counts.frames += static_cast<long>(frameBytes / FRAME_BYTES);
                frameBytes %= FRAME_BYTES;
            } else {
                counts.skipped += bytesPerTick;
            }
            health.Observe(counts);
        }
    }
};

struct Step {
    int ms;
    int bytesPerTick;
    bool framed;
};

struct HealthCase {
    const char* name;
    std::vector<Step> steps;
    State state;
    int secondsWithoutFrames;
    long long bytesSkipped;
};

std::vector<HealthCase> HealthCases() {
    const int line = LINE_BYTES_PER_TICK;
    return {
        {"frames at the line rate", {{20000, line, true}}, State::Receiving, 0, 0},
        {"nothing yet, first frame not overdue", {{1800, 0, true}}, State::Receiving, 0, 0},
        {"nothing at all since connecting", {{1900, 0, true}}, State::Stalled, 2, 0},
        {"frames stop, counted on", {{10000, line, true}, {12000, 0, true}}, State::Stalled, 12, 0},
        {"frames resume after a stall",
         {{5000, line, true}, {8000, 0, true}, {600, line, true}},
         State::Receiving,
         0,
         0},
        // Bytes that make no frames: a stall first, then named for what it is.
        {"unframed bytes, not long yet",
         {{2400, line, false}},
         State::Stalled,
         2,
         2400 / 10 * line},
        {"unframed bytes for three seconds",
         {{3100, line, false}},
         State::NoFrames,
         3,
         3100 / 10 * line},
        {"unframed bytes after frames stop",
         {{5000, line, true}, {4000, line, false}},
         State::NoFrames,
         4,
         4000 / 10 * line},
        {"slow unframed bytes", {{4000, 1, false}}, State::NoFrames, 4, 400},
        // A device that resumes in the middle of a frame after a long pause
        // completes one soon: its first bytes are not "bytes without frames".
        {"resuming mid-frame after a pause",
         {{3000, line, true}, {4000, 0, true}, {100, line, true}},
         State::Stalled,
         4,
         0},
        {"bytes in a burst, then silence",
         {{500, line, false}, {3500, 0, false}},
         State::Stalled,
         4,
         500 / 10 * line},
    };
}

class LinkHealthCase : public testing::TestWithParam<HealthCase> {};

TEST_P(LinkHealthCase, SaysHowTheLinkIsDoing) {
    const HealthCase& c = GetParam();
    Link link;
    link.health.Start(link.counts);
    for (const Step& step : c.steps)
        link.Run(step.ms, step.bytesPerTick, step.framed);
    const LinkHealthStatus status = link.health.Status();
    EXPECT_EQ(status.state, c.state);
    EXPECT_EQ(status.secondsWithoutFrames, c.secondsWithoutFrames);
    EXPECT_EQ(status.bytesSkipped, c.bytesSkipped);
}

INSTANTIATE_TEST_SUITE_P(Links, LinkHealthCase, testing::ValuesIn(HealthCases()),
                         [](const testing::TestParamInfo<HealthCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(LinkHealth, TheStallBeginsSevenFrameTimesAfterTheLastFrame) {
    Link link;
    link.health.Start(link.counts);
    link.Run(3000, LINE_BYTES_PER_TICK, true);
    // Run forward to the tick that completes a frame.
    const long frames = link.counts.frames;
    while (link.counts.frames == frames)
        link.Run(TICK_MS, LINE_BYTES_PER_TICK, true);
    // Seven frames of 6147 bytes at 23040 bytes a second: 1867.6 ms, whole
    // milliseconds 1867; worked out by hand, so that a limit changed in the
    // code fails here.
    link.now += 1866ms;
    EXPECT_EQ(link.health.Status().state, State::Receiving);
    link.now += 1ms;
    EXPECT_EQ(link.health.Status().state, State::Stalled);
    EXPECT_EQ(link.health.Status().secondsWithoutFrames, 2);
    // The stall is over with the next frame.
    link.Run(300, LINE_BYTES_PER_TICK, true);
    EXPECT_EQ(link.health.Status().state, State::Receiving);
}

TEST(LinkHealth, FrameRateOverTheLastSeconds) {
    Link link;
    link.health.Start(link.counts);
    EXPECT_LT(link.health.Status().framesPerSecond, 0) << "no frame yet";
    link.Run(10000, LINE_BYTES_PER_TICK, true);
    const double lineRate = static_cast<double>(LINE_BYTES_PER_SECOND) / FRAME_BYTES; // 3.75
    EXPECT_NEAR(link.health.Status().framesPerSecond, lineRate, 0.05);
    // At half the rate, once the faster frames have left the window.
    link.Run(6000, LINE_BYTES_PER_TICK / 2, true);
    EXPECT_NEAR(link.health.Status().framesPerSecond, lineRate / 2, 0.05);
    // Frames long gone say nothing about the rate.
    link.now += CLinkHealth::RATE_WINDOW + 1s;
    EXPECT_LT(link.health.Status().framesPerSecond, 0);
}

TEST(LinkHealth, CountsFromWhenWatchingBeganAndIsIdleOtherwise) {
    Link link;
    EXPECT_EQ(link.health.Status().state, State::Idle);
    link.Run(5000, LINE_BYTES_PER_TICK, false); // before watching: not counted
    EXPECT_EQ(link.health.Status().state, State::Idle);
    link.health.Start(link.counts);
    link.Run(1000, 100, false);
    EXPECT_EQ(link.health.Status().bytesSkipped, 100 * 100);
    // A capture played, or the device gone: no stall, however long.
    link.health.Stop();
    link.now += 60s;
    EXPECT_EQ(link.health.Status().state, State::Idle);
    EXPECT_FALSE(link.health.IsWatching());
    // Connecting again starts afresh.
    link.health.Start(link.counts);
    const LinkHealthStatus status = link.health.Status();
    EXPECT_EQ(status.state, State::Receiving);
    EXPECT_EQ(status.bytesSkipped, 0);
    EXPECT_LT(status.framesPerSecond, 0);
}

// A server whose kernel still accepts: silent, given up after 10 s,
// reconnected at once, silent again. The time without frames runs on from
// the last frame across each reconnect and says it reconnected, until a
// frame comes; a fresh connect starts the count afresh.
TEST(LinkHealth, TheTimeWithoutFramesRunsOnAcrossReconnects) {
    Link link;
    link.health.Resume(link.counts);
    EXPECT_FALSE(link.health.Status().reconnected) << "nothing before: a plain start";
    link.Run(3000, LINE_BYTES_PER_TICK, true);
    const long frames = link.counts.frames;
    while (link.counts.frames == frames)
        link.Run(TICK_MS, LINE_BYTES_PER_TICK, true);
    for (int round = 1; round <= 3; ++round) {
        link.now += 9600ms;
        link.health.Stop();
        link.now += 400ms;
        link.health.Resume(link.counts);
        const LinkHealthStatus status = link.health.Status();
        EXPECT_EQ(status.state, State::Stalled) << "round " << round;
        EXPECT_EQ(status.secondsWithoutFrames, 10 * round) << "round " << round;
        EXPECT_TRUE(status.reconnected) << "round " << round;
    }
    link.Run(600, LINE_BYTES_PER_TICK, true);
    EXPECT_EQ(link.health.Status().state, State::Receiving);
    EXPECT_FALSE(link.health.Status().reconnected) << "frames again";

    link.health.Stop();
    link.now += 30s;
    link.health.Start(link.counts);
    link.now += 2s;
    EXPECT_EQ(link.health.Status().secondsWithoutFrames, 2) << "a new connect";
    EXPECT_FALSE(link.health.Status().reconnected);
}

} // namespace
