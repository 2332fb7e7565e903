// The events of a capture found for the window: a tone that moves one bin a
// frame crosses each trigger's band at known frames, and the events are
// exactly those stretches, in the order they start, whichever trigger found
// them, with where their first and last frames end in the capture.
#include "capture/capture_events.h"
#include "capture/overview_job.h"
#include "link/wireformat.h"
#include "numbered_capture.h"

#include <gtest/gtest.h>

namespace {

// A trigger on the bins frame `first` to frame `last` put their tone in, at
// a level only the tone's own bin reaches (its neighbours stay 3 dB below,
// the device's quantisation spurs far below).
TriggerRule Over(long first, long last) {
    const double binKHz = SPAN_WIDE_KHZ / 1024;
    TriggerRule rule;
    rule.lowKHz = (kFirstBin + static_cast<double>(first) - 512 - 0.4) * binKHz;
    rule.highKHz = (kFirstBin + static_cast<double>(last) - 512 + 0.4) * binKHz;
    rule.level = 110;
    return rule;
}

struct Case {
    const char* name;
    std::vector<TriggerRule> rules;
    int frames;
    // First and last frame of each event, in order.
    std::vector<std::pair<long, long>> events;
};

TEST(CaptureEvents, AreTheFramesWhereTheToneCrossesEachBand) {
    CNumberedCapture capture(40, 1000);
    const std::vector<Case> cases = {
        {"one band", {Over(10, 14)}, 2, {{10, 14}}},
        {"two bands given out of order", {Over(30, 33), Over(5, 7)}, 2, {{5, 7}, {30, 33}}},
        {"a band shorter than K frames fires no event", {Over(10, 11)}, 3, {}},
        {"a band one frame long with K = 1", {Over(20, 20)}, 1, {{20, 20}}},
        {"an event under way at the end ends at the last frame", {Over(37, 45)}, 2, {{37, 40}}},
        {"a band the tone never reaches", {Over(60, 70)}, 1, {}},
    };
    for (const Case& c : cases) {
        const std::vector<CaptureEvent> found =
            CCaptureEvents::FindNow(capture.Path(), c.rules, c.frames)->Events();
        ASSERT_EQ(found.size(), c.events.size()) << c.name;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].firstFrame, c.events[i].first) << c.name;
            EXPECT_EQ(found[i].lastFrame, c.events[i].second) << c.name;
            EXPECT_EQ(found[i].firstEnd, capture.EndOf(c.events[i].first)) << c.name;
            EXPECT_EQ(found[i].lastEnd, capture.EndOf(c.events[i].second)) << c.name;
        }
        // The picture of the overview counts the same events.
        OverviewJob job;
        job.capture = capture.Path();
        // A picture of its own for each case: a file is never replaced.
        job.out = capture.Folder() + "/events-" + std::to_string(&c - cases.data()) + ".png";
        job.rows = 20;
        job.triggers = c.rules;
        job.triggerFrames = c.frames;
        std::FILE* err = std::tmpfile();
        ASSERT_EQ(RunCaptureHeatmap(job, err), 0) << c.name;
        std::rewind(err);
        char line[256] = {};
        ASSERT_TRUE(std::fgets(line, sizeof line, err));
        std::fclose(err);
        EXPECT_TRUE(std::string(line).ends_with(", " + std::to_string(found.size()) + " events\n"))
            << c.name << ": " << line;
    }
}

TEST(CaptureEvents, InTheBackgroundTheSameAsAtOnceAndNoneForAMissingFile) {
    CNumberedCapture capture(40, 0);
    CCaptureEvents background(capture.Path(), {Over(10, 14), Over(30, 33)}, 2);
    while (!background.Done())
        std::this_thread::yield();
    const std::vector<CaptureEvent> found = background.Events();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].firstFrame, 10);
    EXPECT_EQ(found[1].firstFrame, 30);

    CCaptureEvents missing(capture.Folder() + "/missing.cap", {Over(10, 14)}, 2);
    while (!missing.Done())
        std::this_thread::yield();
    EXPECT_TRUE(missing.Events().empty());
}

} // namespace
