#include "plot/levelrange.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(PlotLevelRange, TheDefaultMapsExactlyAsTheTopAlone) {
    const LevelRange range;
    for (double level : {-kInf, -12.5, 0.0, 51.42, 149.99, 150.0, 170.0})
        for (int h : {1, 150, 333, 2160})
            EXPECT_EQ(range.Height(level, h), (level / SPECTRUM_TOP_DB) * h) << level << " " << h;
    const LevelRange moved{-20, 80};
    EXPECT_EQ(moved.Height(-20, 200), 0.0);
    EXPECT_EQ(moved.Height(80, 200), 200.0);
    EXPECT_EQ(moved.Height(30, 200), 100.0);
}

TEST(PlotLevelRange, KeysMoveWithinTheLimits) {
    const LevelRange start;
    struct Case {
        const char* name;
        LevelRange got, want;
    } const cases[] = {
        {"shift up", start.Shifted(10), {10, 160}},
        {"shift down", start.Shifted(-10), {-10, 140}},
        {"shift stops at the top", LevelRange{140, 290}.Shifted(30), {150, 300}},
        {"shift stops at the bottom", LevelRange{-195, -100}.Shifted(-10), {-200, -105}},
        {"narrow", start.Narrowed(), {10, 140}},
        {"narrow stops at the narrowest", LevelRange{70, 80}.Narrowed(), {70, 80}},
        {"narrow to the narrowest", LevelRange{60, 90}.Narrowed(), {70, 80}},
        {"widen", start.Widened(), {-10, 160}},
        {"widen at the limits", LevelRange{-200, 300}.Widened(), {-200, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(PlotLevelRange, FitRoundsToTenDecibels) {
    struct Case {
        const char* name;
        double floor, strongest;
        LevelRange want;
    } const cases[] = {
        {"a tone over noise", 25.7, 71.4, {20, 80}},
        {"rounding to the nearest step", 14.9, 55.1, {0, 70}},
        {"negative levels", -33.0, -8.0, {-40, 0}},
        {"nothing above the floor", 40.0, 40.0, {30, 50}},
        {"beyond the limits", -400.0, 500.0, {-200, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fit = LevelRange::Fit(c.floor, c.strongest);
        ASSERT_TRUE(fit.has_value());
        EXPECT_EQ(*fit, c.want);
    }
    // All minus infinity: nothing to fit to.
    EXPECT_FALSE(LevelRange::Fit(-kInf, -kInf).has_value());
    EXPECT_FALSE(LevelRange::Fit(-kInf, 30).has_value());
}

TEST(PlotLevelRange, ParsesBottomColonTop) {
    struct Case {
        const char* text;
        bool ok;
        LevelRange want;
    } const cases[] = {
        {"0:150", true, {0, 150}},
        {"-20:100", true, {-20, 100}},
        {"-12.5:80.25", true, {-12.5, 80.25}},
        {"-200:300", true, {-200, 300}},
        {"50:10", false, {}},
        {"50:50", false, {}},
        {"x", false, {}},
        {"", false, {}},
        {":", false, {}},
        {"10:", false, {}},
        {":10", false, {}},
        {"10:20:30", false, {}},
        {" 10:20", false, {}},
        {"1e2:300", false, {}},
        {"nan:10", false, {}},
        {"-inf:10", false, {}},
        {"-201:0", false, {}},
        {"0:301", false, {}},
        {"+10:20", false, {}},
        {"--10:20", false, {}},
        {"1.2.3:20", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LevelRange range{1, 2};
        EXPECT_EQ(ParseLevelRange(c.text, &range), c.ok);
        EXPECT_EQ(range, (c.ok ? c.want : LevelRange{1, 2}));
    }
}

} // namespace
