// The frame pipeline: a frame's figures are those of the spectrum's own
// transform and peak search, the options' averaging and holds follow from
// the frames taken, and a change of options re-reads the levels it has.
#include "pipeline/framepipeline.h"
#include "plot/framelevels.h"
#include "plot/labels.h"
#include "plot/noisefloor.h"
#include "plot_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

Frame FrameOf(const TestBlock& block, int narrow, long number) {
    Frame frame;
    std::copy(block.re.begin(), block.re.end(), frame.samples.re);
    std::copy(block.im.begin(), block.im.end(), frame.samples.im);
    frame.narrow = narrow;
    frame.end = number * FRAME_BYTES;
    frame.number = number;
    return frame;
}

// The levels the spectrum works out of a ring that holds just the block.
std::vector<double> SpectrumLevels(const TestBlock& block) {
    CPlotArea ring;
    ring.SetLength(SAMPLES_PER_FRAME);
    block.PushInto(ring);
    std::vector<double> levels(SAMPLES_PER_FRAME);
    ring.ComputeLevels(SAMPLES_PER_FRAME, levels.data());
    return levels;
}

TEST(FramePipeline, StartsOnSilenceAsTheViewsDo) {
    CFramePipeline pipeline;
    const FrameResult& result = pipeline.Result();
    EXPECT_EQ(result.frame.number, 0);
    EXPECT_EQ(result.levels, SpectrumLevels(TestBlock()));
    EXPECT_EQ(result.shown, result.levels);
    EXPECT_TRUE(result.listed.empty());
    EXPECT_TRUE(result.max.empty());
}

TEST(FramePipeline, AFramesFiguresAreThoseOfTheSpectrum) {
    for (int narrow : {0, 1}) {
        SCOPED_TRACE(narrow);
        CFramePipeline pipeline;
        const TestBlock block =
            TestBlock().AddTone(100, 40.0).AddTone(-37, 90.0).AddTone(5, 20.0).AddNoise(0.5);
        const FrameResult& result = pipeline.Take(FrameOf(block, narrow, 7));
        EXPECT_EQ(result.frame.number, 7);
        EXPECT_EQ(result.frame.end, 7 * FRAME_BYTES);
        EXPECT_EQ(result.frame.narrow, narrow);
        const std::vector<double> levels = SpectrumLevels(block);
        EXPECT_EQ(result.levels, levels);
        EXPECT_EQ(result.shown, levels);

        int peaks[CPlotArea::PEAK_COUNT];
        CPlotArea::FindPeaks(levels.data(), SAMPLES_PER_FRAME, peaks);
        EXPECT_TRUE(std::equal(std::begin(peaks), std::end(peaks), std::begin(result.peaks)));
        const double floor = NoiseFloor(levels.data(), SAMPLES_PER_FRAME);
        EXPECT_EQ(result.Floor(), floor);
        ASSERT_EQ(result.listed.size(), 3u);
        const int strongest[] = {512 - 37, 512 + 100, 512 + 5};
        for (int k = 0; k < 3; ++k) {
            const PeakReading& peak = result.listed[k];
            EXPECT_EQ(peak.bin, strongest[k]) << k;
            EXPECT_EQ(peak.kHz, BinToKHz(peak.bin, SpanKHz(narrow))) << k;
            EXPECT_EQ(peak.level, levels[peak.bin]) << k;
            EXPECT_EQ(peak.level - result.Floor(), levels[peak.bin] - floor) << k;
        }
    }
}

TEST(FramePipeline, TheFloorIsThatOfTheLevelsShownNow) {
    // Read between frames and across a change of averaging, the floor must
    // follow the levels shown at the time of the read, never an earlier set.
    CFramePipeline pipeline;
    const TestBlock quiet = TestBlock().AddTone(40, 30.0).AddNoise(0.2);
    const TestBlock loud = TestBlock().AddTone(-90, 60.0).AddNoise(3.0);
    const FrameResult& result = pipeline.Take(FrameOf(quiet, 0, 1));
    EXPECT_EQ(result.Floor(), NoiseFloor(SpectrumLevels(quiet).data(), SAMPLES_PER_FRAME));
    pipeline.Take(FrameOf(loud, 0, 2));
    EXPECT_EQ(result.Floor(), NoiseFloor(SpectrumLevels(loud).data(), SAMPLES_PER_FRAME));
    ViewOptions averaged;
    averaged.average = 4;
    pipeline.Configure(averaged);
    pipeline.Take(FrameOf(loud, 0, 3));
    pipeline.Take(FrameOf(quiet, 0, 4));
    ASSERT_EQ(result.averaged, 2);
    EXPECT_EQ(result.Floor(), NoiseFloor(result.shown.data(), SAMPLES_PER_FRAME));
    EXPECT_NE(result.Floor(), NoiseFloor(SpectrumLevels(quiet).data(), SAMPLES_PER_FRAME));
}

TEST(FramePipeline, AveragesAndHoldsAsTheOptionsSay) {
    ViewOptions options;
    options.average = 4;
    options.maxHold = true;
    CFramePipeline pipeline;
    pipeline.Configure(options);
    CFrameLevels reference;
    reference.Configure(options);

    const TestBlock blocks[] = {TestBlock().AddTone(10, 50.0).AddNoise(0.3, 1),
                                TestBlock().AddTone(-200, 80.0).AddNoise(0.3, 2),
                                TestBlock().AddTone(10, 20.0).AddNoise(0.3, 3)};
    long number = 0;
    for (const TestBlock& block : blocks) {
        const std::vector<double> levels = SpectrumLevels(block);
        reference.Add(levels.data(), SAMPLES_PER_FRAME, SpanKHz(0));
        const FrameResult& result = pipeline.Take(FrameOf(block, 0, ++number));
        EXPECT_EQ(result.levels, levels) << number;
        EXPECT_EQ(result.shown, reference.Shown()) << number;
        EXPECT_EQ(result.max, reference.MaxLevels()) << number;
        EXPECT_TRUE(result.min.empty()) << number;
    }
    const std::vector<double> last = pipeline.Result().levels;
    EXPECT_EQ(pipeline.Result().listed.front().bin, 512 - 200) << "the burst stays in the average";

    // Averaging off: the trace shows the last frame again at once.
    options.average = 0;
    pipeline.Configure(options);
    EXPECT_EQ(pipeline.Result().shown, last);
    EXPECT_EQ(pipeline.Result().listed.front().bin, 512 + 10);
    EXPECT_EQ(pipeline.Result().max, reference.MaxLevels()) << "the hold stays on";

    // A reset forgets the hold until the next frame.
    pipeline.Reset();
    EXPECT_TRUE(pipeline.Result().max.empty());
    EXPECT_EQ(pipeline.Result().levels, last);
}

// The trace shows the latest frame when an option comes on, even after
// frames went by while every option was off.
TEST(FramePipeline, SwitchingAnOptionOnShowsTheLatestFrame) {
    ViewOptions hold;
    hold.maxHold = true;
    ViewOptions average;
    average.average = 16;
    CFramePipeline pipeline;
    pipeline.Configure(hold);
    pipeline.Take(FrameOf(TestBlock().AddTone(-100, 50.0), 0, 1));
    pipeline.Configure(ViewOptions());
    const TestBlock latest = TestBlock().AddTone(150, 50.0);
    pipeline.Take(FrameOf(latest, 0, 2));
    for (const ViewOptions& options : {hold, average}) {
        pipeline.Configure(options);
        EXPECT_EQ(pipeline.Result().shown, SpectrumLevels(latest));
        EXPECT_EQ(pipeline.Result().listed.front().bin, 512 + 150);
        pipeline.Configure(ViewOptions());
    }
}

TEST(FramePipeline, MarkersReadTheShownLevels) {
    CFramePipeline pipeline;
    const TestBlock block = TestBlock().AddTone(60, 30.0).AddNoise(0.2);
    pipeline.Take(FrameOf(block, 1, 1));
    ViewOptions options;
    options.markers.a = 512 + 60;
    options.markers.b = 100;
    pipeline.Configure(options);
    const FrameResult& result = pipeline.Result();
    ASSERT_TRUE(result.markerA && result.markerB);
    EXPECT_EQ(result.markerA->bin, 572);
    EXPECT_EQ(result.markerA->kHz, BinToKHz(572, SpanKHz(1)));
    EXPECT_EQ(result.markerA->level, result.shown[572]);
    EXPECT_EQ(result.markerB->level, result.shown[100]);

    options.markers = Markers();
    options.markers.b = 5;
    pipeline.Configure(options);
    EXPECT_FALSE(pipeline.Result().markerA.has_value());
    EXPECT_EQ(pipeline.Result().markerB->bin, 5);
}

} // namespace
