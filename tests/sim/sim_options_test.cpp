#include "link/frame_receiver.h"
#include "link/wireformat.h"
#include "sim/demo_signal.h"
#include "sim/frames.h"
#include "sim/options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

bool Parse(std::vector<const char*> args, SimOptions& options, std::string& error) {
    args.insert(args.begin(), "vantor-sim");
    return ParseSimOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(SimCommandLine, NoSignalGivenMeansTheDefaultToneAndNoise) {
    SimOptions o;
    std::string error;
    ASSERT_TRUE(Parse({}, o, error)) << error;
    ASSERT_EQ(1u, o.tones.size());
    EXPECT_EQ(SIM_DEFAULT_TONE_BINS, o.tones[0].bins);
    EXPECT_EQ(SIM_DEFAULT_AMPLITUDE, o.tones[0].amplitude);
    EXPECT_EQ(SIM_DEFAULT_NOISE, o.noise);
    EXPECT_EQ(-1, o.frames);
    EXPECT_FALSE(o.fast);
    EXPECT_FALSE(o.narrow);
    EXPECT_EQ(SimOutput::Stdout, o.output);
}

TEST(SimCommandLine, ReadsEveryOption) {
    SimOptions o;
    std::string error;
    ASSERT_TRUE(
        Parse({"--tone", "-12.5:300", "--tone", "7", "--noise", "2.5", "--seed", "99", "--narrow",
               "--frames", "12", "--drop", "5:3", "--insert", "9:2", "--fast", "--out", "/tmp/x"},
              o, error))
        << error;
    ASSERT_EQ(2u, o.tones.size());
    EXPECT_EQ(-12.5, o.tones[0].bins);
    EXPECT_EQ(300.0, o.tones[0].amplitude);
    EXPECT_EQ(7.0, o.tones[1].bins);
    EXPECT_EQ(SIM_DEFAULT_AMPLITUDE, o.tones[1].amplitude);
    EXPECT_EQ(2.5, o.noise);
    EXPECT_EQ(99u, o.seed);
    EXPECT_TRUE(o.narrow);
    EXPECT_EQ(12, o.frames);
    EXPECT_EQ(5, o.drop.bytes);
    EXPECT_EQ(3, o.drop.everyFrames);
    EXPECT_EQ(9, o.insert.bytes);
    EXPECT_EQ(2, o.insert.everyFrames);
    EXPECT_TRUE(o.fast);
    EXPECT_EQ(SimOutput::File, o.output);
    EXPECT_EQ("/tmp/x", o.outPath);
}

TEST(SimCommandLine, ValuesAfterAnEqualsSignAndTheUsualFlags) {
    SimOptions o;
    std::string error;
    ASSERT_TRUE(
        Parse({"--tone=-12.5:300", "--frames=12", "--out=/tmp/x", "--noise", "1", "--noise=2.5"}, o,
              error))
        << error;
    ASSERT_EQ(1u, o.tones.size());
    EXPECT_EQ(-12.5, o.tones[0].bins);
    EXPECT_EQ(12, o.frames);
    EXPECT_EQ("/tmp/x", o.outPath);
    EXPECT_EQ(2.5, o.noise) << "the last value given counts";
    for (const char* flag : {"-h", "--help", "--version"}) {
        SimOptions f;
        ASSERT_TRUE(Parse({flag}, f, error)) << flag;
        EXPECT_TRUE(f.help || f.version) << flag;
    }
}

TEST(SimCommandLine, DemoIsTheDemoSignal) {
    SimOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--demo", "--frames", "40", "--narrow"}, o, error)) << error;
    const SimOptions demo = DemoSignal();
    ASSERT_EQ(demo.tones.size(), o.tones.size());
    for (size_t t = 0; t < demo.tones.size(); ++t) {
        EXPECT_EQ(demo.tones[t].bins, o.tones[t].bins);
        EXPECT_EQ(demo.tones[t].amplitude, o.tones[t].amplitude);
    }
    EXPECT_EQ(demo.noise, o.noise);
    EXPECT_EQ(40, o.frames);
    EXPECT_TRUE(o.narrow);
}

TEST(SimCommandLine, TonesInKHzFollowTheSpanWhereverNarrowStands) {
    for (bool narrowFirst : {true, false}) {
        SimOptions o;
        std::string error;
        std::vector<const char*> args = {"--tone-khz", "-10:50"};
        args.insert(narrowFirst ? args.begin() : args.end(), "--narrow");
        ASSERT_TRUE(Parse(args, o, error)) << error;
        ASSERT_EQ(1u, o.tones.size());
        EXPECT_DOUBLE_EQ(-10.0 * SAMPLES_PER_FRAME / SPAN_NARROW_KHZ, o.tones[0].bins);
        EXPECT_EQ(50.0, o.tones[0].amplitude);
        EXPECT_EQ(0.0, o.noise);
    }
}

TEST(SimCommandLine, RefusesBadArgumentsWithOneLine) {
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"},
        {"--tone"},
        {"--tone", "abc"},
        {"--tone", "600"},
        {"--tone", "5:-1"},
        {"--tone", "5:nan"},
        {"--tone", "5:"},
        {"--tone-khz", "200"},
        {"--noise", "-1"},
        {"--seed", "-4"},
        {"--frames", "0"},
        {"--frames", "3x"},
        {"--span-every", "0"},
        {"--replay", "x", "--span-every", "3"},
        {"--drop", "5"},
        {"--drop", "4000:1"},
        {"--drop", "5:0"},
        {"--insert", "70000:1"},
        {"--insert", "-1:1"},
        {"--out", "a", "--pty"},
        {"--pty", "--pty"},
        {"--out", ""},
        {"--replay", "x", "--tone", "3"},
        {"--replay", "x", "--frames", "3"},
        {"--replay", "x", "--drop", "1:1"},
        {"--once"},
        {"--demo", "--tone", "3"},
        {"--demo", "--replay", "x"},
    };
    for (const auto& args : cases) {
        SimOptions o;
        std::string error;
        EXPECT_FALSE(Parse(args, o, error)) << args[0];
        EXPECT_NE(std::string::npos, error.find(args[0])) << "names the option: " << error;
        EXPECT_EQ(std::string::npos, error.find('\n')) << error;
    }
}

// --span-every: the announced span changes every N frames, from the one
// --narrow chooses, as a receiver reads it.
TEST(SimFrames, SpanChangesEveryNFrames) {
    for (const bool narrow : {false, true}) {
        SimOptions options;
        std::string error;
        std::vector<const char*> args = {"--span-every", "2", "--frames", "7"};
        if (narrow)
            args.push_back("--narrow");
        ASSERT_TRUE(Parse(args, options, error)) << error;
        EXPECT_EQ(options.spanEvery, 2);
        CSimFrames frames(options);
        std::vector<int> spans;
        CFrameReceiver receiver([&](const SampleBlock&, int span) { spans.push_back(span); });
        for (int i = 0; i < 7; ++i) {
            const std::vector<unsigned char>& bytes = frames.Next();
            receiver.Feed(bytes.data(), static_cast<int>(bytes.size()));
        }
        const int n = narrow ? 1 : 0;
        const int w = 1 - n;
        EXPECT_EQ(spans, (std::vector<int>{n, n, w, w, n, n, w})) << "narrow first: " << narrow;
    }
}

} // namespace
