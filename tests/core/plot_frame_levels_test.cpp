#include "plot/framelevels.h"
#include "plot/levelaverage.h"
#include "plot/levelhold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kWide = 253.90625;
constexpr double kNarrow = 63.476563;

using Frame = std::vector<double>;

// Equal, with minus infinity equal to itself.
void ExpectLevels(const std::vector<double>& got, const Frame& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t j = 0; j < want.size(); ++j) {
        SCOPED_TRACE(j);
        if (std::isinf(want[j]))
            EXPECT_EQ(got[j], want[j]);
        else
            EXPECT_NEAR(got[j], want[j], 1e-9);
    }
}

TEST(PlotLevelAverage, AveragesPowerOverTheLastFrames) {
    // Expected values are 10 log10 of the mean power, worked out by hand.
    const Frame silent{0, 0, 0};
    struct Case {
        const char* name;
        int n;
        std::vector<Frame> frames;
        Frame want;
    } const cases[] = {
        {"constant", 4, {{20, 50}, {20, 50}, {20, 50}}, {20, 50}},
        {"tone moving by a bin",
         2,
         {{30, 0, 0}, {0, 30, 0}},
         {26.994040818153376, 26.994040818153376, 0}},
        {"a burst in one frame",
         4,
         {{0, 40, 0}, silent, silent, silent},
         {0, 33.98070277477265, 0}},
        {"a burst leaves after N frames", 4, {{0, 40, 0}, silent, silent, silent, silent}, silent},
        {"N larger than the frames so far", 1000, {{10}, {20}}, {17.403626894942438}},
        {"only the last N frames", 2, {{10}, {20}, {30}}, {27.403626894942438}},
        {"four frames in order", 16, {{0}, {10}, {20}, {30}}, {24.43654067612905}},
        {"minus infinity adds no power",
         2,
         {{-kInf, 10}, {-kInf, -kInf}},
         {-kInf, 6.989700043360188}},
        {"a single frame is itself", 8, {{-3.5, 151.25}}, {-3.5, 151.25}},
        {"a frame of another length starts afresh", 4, {{40, 40}, {10}}, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLevelAverage average;
        average.SetFrames(c.n);
        for (const Frame& frame : c.frames)
            average.Add(frame.data(), static_cast<int>(frame.size()));
        ExpectLevels(average.Levels(), c.want);
    }
}

TEST(PlotLevelAverage, ANewCountKeepsTheFramesItCovers) {
    CLevelAverage average;
    average.SetFrames(4);
    for (double level : {0.0, 10.0, 20.0, 30.0}) {
        const Frame frame{level};
        average.Add(frame.data(), 1);
    }
    // Up: the four frames stay and the next ones join them.
    average.SetFrames(16);
    EXPECT_EQ(average.FramesHeld(), 4);
    ExpectLevels(average.Levels(), {24.43654067612905});
    // Down: only the newest two are left.
    average.SetFrames(2);
    EXPECT_EQ(average.FramesHeld(), 2);
    ExpectLevels(average.Levels(), {27.403626894942438});
    // Beyond the limits, the limits.
    average.SetFrames(0);
    EXPECT_EQ(average.Frames(), CLevelAverage::MIN_FRAMES);
    average.SetFrames(100000);
    EXPECT_EQ(average.Frames(), CLevelAverage::MAX_FRAMES);
}

TEST(PlotLevelHold, KeepsEachBinsExtremeSinceTheStart) {
    const std::vector<Frame> frames{{1, 5, -kInf}, {3, 2, -kInf}, {2, 4, 7}};
    struct Case {
        CLevelHold::Kind kind;
        Frame want;
    } const cases[] = {
        {CLevelHold::Max, {3, 5, 7}},
        {CLevelHold::Min, {1, 2, -kInf}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind == CLevelHold::Max ? "max" : "min");
        CLevelHold hold(c.kind);
        EXPECT_TRUE(hold.Levels().empty());
        for (const Frame& frame : frames)
            hold.Add(frame.data(), 3);
        ExpectLevels(hold.Levels(), c.want);
        // A reset starts again from the next frame alone.
        hold.Reset();
        const Frame next{9, -1, 0};
        hold.Add(next.data(), 3);
        ExpectLevels(hold.Levels(), next);
    }
}

// Feeds frames of one bin, each with its span, and returns what is shown
// and held.
struct Fed {
    std::vector<double> shown, max, min;
};
Fed Feed(const ViewOptions& options, const std::vector<std::pair<double, double>>& frames) {
    CFrameLevels levels;
    levels.Configure(options);
    for (const auto& [level, span] : frames)
        levels.Add(&level, 1, span);
    return {levels.Shown(), levels.MaxLevels(), levels.MinLevels()};
}

TEST(PlotFrameLevels, OptionsDecideWhatIsShownAndHeld) {
    ViewOptions all;
    all.average = 4;
    all.maxHold = true;
    all.minHold = true;
    const ViewOptions none;

    struct Case {
        const char* name;
        ViewOptions options;
        std::vector<std::pair<double, double>> frames;
        Frame shown, max, min;
    } const cases[] = {
        {"off: the last frame as it came", none, {{10, kWide}, {20, kWide}}, {20}, {}, {}},
        {"averaged and held", all, {{10, kWide}, {20, kWide}}, {17.403626894942438}, {20}, {10}},
        {"a span change starts afresh",
         all,
         {{40, kWide}, {10, kNarrow}, {20, kNarrow}},
         {17.403626894942438},
         {20},
         {10}},
        {"and so does the change back",
         all,
         {{40, kWide}, {10, kNarrow}, {30, kWide}},
         {30},
         {30},
         {30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fed fed = Feed(c.options, c.frames);
        ExpectLevels(fed.shown, c.shown);
        ExpectLevels(fed.max, c.max);
        ExpectLevels(fed.min, c.min);
    }
}

TEST(PlotFrameLevels, SwitchingAndResetting) {
    ViewOptions options;
    options.average = 2;
    options.maxHold = true;
    CFrameLevels levels;
    levels.Configure(options);
    for (double level : {10.0, 20.0})
        levels.Add(&level, 1, kWide);

    // Switching the max hold off forgets it; on again, it starts from the
    // last frame, the one on screen, before any other comes.
    options.maxHold = false;
    levels.Configure(options);
    EXPECT_TRUE(levels.MaxLevels().empty());
    options.maxHold = true;
    levels.Configure(options);
    ExpectLevels(levels.MaxLevels(), {20});
    const double five = 5.0;
    levels.Add(&five, 1, kWide);
    ExpectLevels(levels.MaxLevels(), {20});
    // The min hold likewise, from the last frame alone.
    options.minHold = true;
    levels.Configure(options);
    ExpectLevels(levels.MinLevels(), {5});
    options.minHold = false;
    levels.Configure(options);
    ExpectLevels(levels.Shown(), {10 * std::log10((100.0 + 3.1622776601683795) / 2)});

    // A reset clears the average and the hold; the next frame is alone.
    levels.Reset();
    EXPECT_TRUE(levels.Shown().empty());
    EXPECT_TRUE(levels.MaxLevels().empty());
    const double seven = 7.0;
    levels.Add(&seven, 1, kWide);
    ExpectLevels(levels.Shown(), {7});
    ExpectLevels(levels.MaxLevels(), {7});

    // Averaging off: the frames as they come.
    options.average = 0;
    levels.Configure(options);
    EXPECT_FALSE(levels.Averaging());
    ExpectLevels(levels.Shown(), {7});
}

} // namespace
