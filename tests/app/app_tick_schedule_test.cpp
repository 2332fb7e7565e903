// When the window reads its byte source next: idle sources are waited on,
// sources at the line rate are read when a frame can be complete, faster
// ones every interval; and a descriptor that is readable with nothing to
// read never makes the window wake without pause.
#include "app/stream/tickschedule.h"

#include <gtest/gtest.h>

namespace {

TEST(TickSchedule, NextTickFollowsWhatTheSourceDelivers) {
    struct Case {
        const char* name;
        bool hasDescriptor;
        bool wokenByReadable;
        int got;
        int needed;
        long long recentBytes; // this tick's and the last one's
        double recentSeconds;
        NextTick expected;
    };
    const NextTick interval{false, TICK_INTERVAL_MS};
    // Waited on, and asked anyway after a while: a silent source never
    // becomes readable, yet must be asked to judge its silence.
    const NextTick readable{true, IDLE_SOURCE_CHECK_MS};
    const Case cases[] = {
        {"no descriptor: every interval, as ever", false, false, 0, 100, 0, 0.01, interval},
        {"no descriptor, bytes", false, false, 230, 6000, 230, 0.01, interval},
        {"nothing queued: wait until readable", true, false, 0, 100, 0, 0.01, readable},
        {"readable but nothing read (hang-up): the interval", true, true, 0, 100, 0, 0.0, interval},
        {"line rate: until the frame's rest has come", true, false, 230, 2304, 230, 0.01,
         NextTick{false, 100}},
        {"line rate, a few bytes short: never sooner than the interval", true, true, 230, 3, 230,
         0.01, interval},
        {"hunting after a frame: at most one frame's time", true, false, 230,
         BytesToCompleteFrame(false, 0), 230, 0.01, NextTick{false, LONGEST_FRAME_WAIT_MS}},
        {"a tick's worth was waiting: the interval", true, false, MAX_BYTES_PER_TICK, 6000,
         MAX_BYTES_PER_TICK, 1.0, interval},
        {"faster than the line: the interval", true, true, 4096, 6000, 4096, 0.01, interval},
        {"faster over two ticks: the interval", true, false, 4095, 6000, 8190, 0.1, interval},
        {"a burst after a long wait is still the line rate", true, true, 6147, 6144, 6147, 0.3,
         NextTick{false, 267}},
        {"a frame in two bursts, the first read early: still the line rate", true, false, 3969,
         4230, 4095 + 3969, 0.344, NextTick{false, 184}},
    };
    for (const Case& c : cases) {
        const NextTick next = PlanNextTick(c.hasDescriptor, c.wokenByReadable, c.got, c.needed,
                                           c.recentBytes, c.recentSeconds);
        EXPECT_EQ(next.onReadable, c.expected.onReadable) << c.name;
        EXPECT_EQ(next.delayMs, c.expected.delayMs) << c.name;
    }
}

TEST(TickSchedule, BytesToCompleteAFrame) {
    EXPECT_EQ(BytesToCompleteFrame(true, 0), PAYLOAD_BYTES);
    EXPECT_EQ(BytesToCompleteFrame(true, PAYLOAD_BYTES - 1), 1);
    EXPECT_EQ(BytesToCompleteFrame(false, 0), PAYLOAD_BYTES + 1);
}

} // namespace
