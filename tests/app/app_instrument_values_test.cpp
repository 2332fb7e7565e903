// The instrument in the window read by its values: frames of known tones go
// in through the window's byte feed, its keys change the options, and the
// pipeline's result (the figures the views draw) is checked against the
// average, holds and range worked out by hand from each frame's own levels.
#include "app/window/vantordlg.h"
#include "app_frames.h"
#include "app_support.h"

#include <QAction>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Levels = std::vector<double>;

constexpr int TONE = 100;
constexpr int TONE_BIN = BIN_COUNT / 2 + TONE;
// A tone of twice the amplitude has four times the power: 6.02 dB more.
constexpr double LOUD = 2000.0;
constexpr double QUIET = 1000.0;

class Instrument : public testing::Test {
protected:
    // Feeds one frame of the tone and gives that frame's own levels.
    Levels Frame(double amplitude, bool narrow = false) {
        const Bytes bytes = ToneFrame(TONE, narrow, amplitude);
        const long before = dlg.Result().frame.number;
        dlg.Feed(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_EQ(dlg.Result().frame.number, before + 1) << "the frame was not shown";
        return dlg.Result().levels;
    }
    void Key(QKeyCombination key) {
        QAction* action = ActionFor(dlg, QKeySequence(key));
        ASSERT_NE(action, nullptr) << QKeySequence(key).toString().toStdString();
        action->trigger();
    }
    const Levels& Shown() const { return dlg.Result().shown; }

    CVantorDlg dlg;
};

// The average of the frames' powers, in dB, by its definition.
Levels PowerMean(const std::vector<Levels>& frames) {
    Levels mean(BIN_COUNT);
    for (int k = 0; k < BIN_COUNT; ++k) {
        double power = 0.0;
        for (const Levels& levels : frames)
            power += std::pow(10.0, levels[k] / 10.0);
        mean[k] = 10.0 * std::log10(power / static_cast<double>(frames.size()));
    }
    return mean;
}

void ExpectLevelsNear(const Levels& got, const Levels& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    int wrong = 0;
    for (int k = 0; k < BIN_COUNT && wrong < 5; ++k) {
        if (std::isinf(want[k]) ? got[k] != want[k] : std::abs(got[k] - want[k]) > 1e-6) {
            ADD_FAILURE() << what << ": bin " << k << " is " << got[k] << ", not " << want[k];
            ++wrong;
        }
    }
}

// F2 starts averaging over 4. Before 4 frames have come the average is over
// those that came: two frames, one with four times the other's power, give
// 2.5 times the first's power (+3.98 dB), not 10 dB more nor the mean of the
// dB values (+3.01 dB) nor a quarter of the sum (+0.97 dB). From the fifth
// frame on, the oldest leaves.
TEST_F(Instrument, AverageIsOverThePowersOfTheFramesSoFarThenTheLastN) {
    Key(Qt::Key_F2);
    ASSERT_EQ(dlg.Result().options.average, 4);
    const Levels first = Frame(QUIET);
    ExpectLevelsNear(Shown(), first, "one frame is its own average");
    const Levels second = Frame(LOUD);
    EXPECT_NEAR(second[TONE_BIN] - first[TONE_BIN], 6.02, 0.05);
    EXPECT_NEAR(Shown()[TONE_BIN] - first[TONE_BIN], 3.98, 0.05);
    ExpectLevelsNear(Shown(), PowerMean({first, second}), "two frames");

    const Levels third = Frame(QUIET);
    const Levels fourth = Frame(QUIET);
    // Powers 1, 4, 1, 1 over 4: 1.75 times the first's, +2.43 dB.
    EXPECT_NEAR(Shown()[TONE_BIN] - first[TONE_BIN], 2.43, 0.05);
    ExpectLevelsNear(Shown(), PowerMean({first, second, third, fourth}), "four frames");
    const Levels fifth = Frame(QUIET);
    ExpectLevelsNear(Shown(), PowerMean({second, third, fourth, fifth}), "the first left");
    const Levels sixth = Frame(QUIET);
    ExpectLevelsNear(Shown(), PowerMean({third, fourth, fifth, sixth}), "the loud one left");
    EXPECT_NEAR(Shown()[TONE_BIN], first[TONE_BIN], 0.05);
}

// The holds keep each bin's highest and lowest level since they began; F5
// starts them and the average afresh, so the next frame alone is each.
TEST_F(Instrument, HoldsKeepEachBinsExtremesAndF5StartsEverythingAfresh) {
    Key(Qt::Key_F2);
    Key(Qt::Key_F3);
    Key(Qt::Key_F4);
    const Levels quiet = Frame(QUIET);
    const Levels loud = Frame(LOUD);
    Levels highest(BIN_COUNT), lowest(BIN_COUNT);
    for (int k = 0; k < BIN_COUNT; ++k) {
        highest[k] = std::max(quiet[k], loud[k]);
        lowest[k] = std::min(quiet[k], loud[k]);
    }
    ExpectLevelsNear(dlg.Result().max, highest, "max hold");
    ExpectLevelsNear(dlg.Result().min, lowest, "min hold");
    EXPECT_EQ(dlg.Result().max[TONE_BIN], loud[TONE_BIN]);
    EXPECT_EQ(dlg.Result().min[TONE_BIN], quiet[TONE_BIN]);

    Key(Qt::Key_F5);
    EXPECT_TRUE(dlg.Result().max.empty()) << "a hold starts with the next frame";
    EXPECT_TRUE(dlg.Result().min.empty());
    ExpectLevelsNear(Shown(), dlg.Result().levels, "no average until the next frame");
    const Levels after = Frame(QUIET);
    ExpectLevelsNear(Shown(), after, "the average restarted with this frame");
    ExpectLevelsNear(dlg.Result().max, after, "max hold restarted");
    ExpectLevelsNear(dlg.Result().min, after, "min hold restarted");
    EXPECT_NEAR(Shown()[TONE_BIN] - loud[TONE_BIN], -6.02, 0.05) << "the loud frame is gone";
}

// A frame of the other span measures other frequencies: the average and
// both holds start again with it, and go on from there.
TEST_F(Instrument, ASpanChangeStartsTheAverageAndTheHoldsAgain) {
    Key(Qt::Key_F2);
    Key(Qt::Key_F3);
    Key(Qt::Key_F4);
    Frame(LOUD);
    Frame(LOUD);
    const Levels narrow = Frame(QUIET, true);
    EXPECT_EQ(dlg.Result().frame.narrow, 1);
    ExpectLevelsNear(Shown(), narrow, "average after the span change");
    ExpectLevelsNear(dlg.Result().max, narrow, "max hold after the span change");
    ExpectLevelsNear(dlg.Result().min, narrow, "min hold after the span change");
    const Levels next = Frame(LOUD, true);
    ExpectLevelsNear(Shown(), PowerMean({narrow, next}), "the narrow frames' average");
    EXPECT_EQ(dlg.Result().max[TONE_BIN], next[TONE_BIN]);
    EXPECT_EQ(dlg.Result().min[TONE_BIN], narrow[TONE_BIN]);
}

// F7 sets the range from 10 dB under the floor to 10 dB over the strongest
// level shown, each rounded to the nearest 10 dB; Shift+F7 puts it back.
TEST_F(Instrument, FitRangeIsTheFloorAndTheStrongestLevelRoundedToTenDb) {
    Frame(QUIET);
    // The tone's level by the transform's definition: 20 log10 of the
    // amplitude and of the window's sum, 60 + 51.42 dB; the fit's top is
    // then 121.4 dB rounded, 120.
    const double strongest = Shown()[TONE_BIN];
    EXPECT_NEAR(strongest, 111.42, 0.05);
    const double floor = dlg.Result().Floor();
    ASSERT_TRUE(std::isfinite(floor));
    Key(Qt::Key_F7);
    const LevelRange range = dlg.Result().options.range;
    EXPECT_EQ(range.top, 120.0);
    EXPECT_EQ(range.bottom, 10.0 * std::round((floor - 10.0) / 10.0))
        << "the floor is " << floor << " dB";
    EXPECT_NE(range.bottom, LevelRange().bottom);

    // With the average on, the fit reads the averaged levels: three quiet
    // frames and a loud one average to 1.75 times the quiet power, 113.85 dB,
    // whose top (123.85 dB) rounds to 120 where the loud frame alone
    // (117.44 dB) would give 130.
    Key(Qt::Key_F2);
    Key(Qt::Key_F5);
    Frame(QUIET);
    Frame(QUIET);
    Frame(QUIET);
    Frame(LOUD);
    EXPECT_NEAR(Shown()[TONE_BIN], 113.85, 0.05);
    Key(Qt::Key_F7);
    EXPECT_EQ(dlg.Result().options.range.top, 120.0);
    Key(Qt::SHIFT | Qt::Key_F7);
    EXPECT_EQ(dlg.Result().options.range, LevelRange());
}

} // namespace
