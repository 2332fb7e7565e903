// --dump with averaging, holds and the noise floor, checked against their
// definitions on the levels the plain --dump prints for the same capture.
#include "app/jobs/dump.h"
#include "app/program/commandline.h"
#include "app_frames.h"

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A tone with complex Gaussian noise, as one frame.
Bytes NoisyToneFrame(int offset, double amplitude, double sigma, unsigned seed,
                     bool narrow = false) {
    SampleBlock block = ToneBlock(offset, amplitude);
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    for (int n = 0; n < SAMPLES_PER_FRAME; ++n) {
        block.re[n] += noise(random);
        block.im[n] += noise(random);
    }
    Bytes frame(FRAME_BYTES);
    EncodeFrame(block, narrow, frame.data());
    return frame;
}

// A JSON array of levels, null read back as minus infinity.
std::vector<double> LevelsOf(const nlohmann::json& array) {
    std::vector<double> levels;
    for (const auto& v : array)
        levels.push_back(v.is_null() ? -kInf : v.get<double>());
    return levels;
}

class DumpOptions : public testing::Test {
protected:
    // The frames --dump prints for the capture with these options.
    std::vector<nlohmann::json> Run(const Bytes& capture, const ViewOptions& options,
                                    bool levels = true) {
        const std::string path = dir.filePath("capture.bin").toStdString();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(capture.data()),
                   static_cast<std::streamsize>(capture.size()));
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(RunDump(path, levels, out, err, options), 0);
        std::rewind(out);
        std::vector<nlohmann::json> frames;
        std::string line;
        for (int c; (c = std::fgetc(out)) != EOF;) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            frames.push_back(nlohmann::json::parse(line));
            line.clear();
        }
        std::fclose(out);
        std::fclose(err);
        return frames;
    }
    // Each frame's own levels, from the plain dump.
    std::vector<std::vector<double>> PlainLevels(const Bytes& capture) {
        std::vector<std::vector<double>> frames;
        for (const auto& frame : Run(capture, ViewOptions()))
            frames.push_back(LevelsOf(frame["levels"]));
        return frames;
    }

    QTemporaryDir dir;
};

TEST_F(DumpOptions, AverageFollowsItsDefinition) {
    // A weak tone under noise, a strong burst in the third frame, and a
    // change to the narrow span at the sixth, which starts the average afresh.
    Bytes capture;
    for (int k = 0; k < 7; ++k)
        capture = capture +
                  NoisyToneFrame(k == 2 ? -200 : 100, k == 2 ? 3000.0 : 30.0, 100.0, k + 1, k >= 5);
    const auto plain = PlainLevels(capture);
    ViewOptions options;
    options.average = 3;
    const auto averaged = Run(capture, options);
    ASSERT_EQ(averaged.size(), 7u);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        // Frames held: up to three, none from before the span changed.
        const int start = k >= 5 ? std::max(5, k - 2) : std::max(0, k - 2);
        const std::vector<double> got = LevelsOf(averaged[k]["levels"]);
        ASSERT_EQ(got.size(), 1024u);
        for (int j = 0; j < 1024; ++j) {
            double power = 0;
            for (int i = start; i <= k; ++i)
                power += std::pow(10.0, plain[i][j] / 10.0);
            ASSERT_NEAR(got[j], 10.0 * std::log10(power / (k - start + 1)), 1e-9) << j;
        }
    }
    // The peaks and rows are the average's: the burst stays strongest
    // while it is averaged in, and the weak tone comes back once it has left.
    EXPECT_EQ(averaged[4]["peaks"][0], 312);
    EXPECT_EQ(averaged[5]["peaks"][0], 612);
    EXPECT_EQ(averaged[5]["rows"][0], "0:  +6.19888kHz");
}

TEST_F(DumpOptions, HoldsKeepEachBinsExtremes) {
    const Bytes capture = ToneFrame(100) + ToneFrame(-100) + NoisyToneFrame(30, 500, 10, 3);
    const auto plain = PlainLevels(capture);
    ViewOptions options;
    options.maxHold = true;
    options.minHold = true;
    const auto held = Run(capture, options, false);
    ASSERT_EQ(held.size(), 3u);
    EXPECT_FALSE(held[0].contains("levels"));
    for (std::size_t k = 0; k < held.size(); ++k) {
        SCOPED_TRACE(k);
        const auto max = LevelsOf(held[k]["max"]);
        const auto min = LevelsOf(held[k]["min"]);
        ASSERT_EQ(max.size(), 1024u);
        ASSERT_EQ(min.size(), 1024u);
        for (int j = 0; j < 1024; ++j) {
            double most = -kInf;
            double least = kInf;
            for (std::size_t i = 0; i <= k; ++i) {
                most = std::max(most, plain[i][j]);
                least = std::min(least, plain[i][j]);
            }
            ASSERT_EQ(max[j], most) << j;
            ASSERT_EQ(min[j], least) << j;
        }
    }
    // The peaks are still the frame's own.
    EXPECT_EQ(held[1]["peaks"][0], 412);
}

TEST_F(DumpOptions, FloorAndSnrOfEachRow) {
    // Noise of deviation 100 per part: a floor near 10 log10(2 * 100^2 *
    // 267.5 * ln 2) = 65.7 dB; the tone of 1000 stands at 111.4 dB.
    ViewOptions options;
    options.snr = true;
    const auto frames = Run(NoisyToneFrame(100, 1000, 100, 7), options);
    ASSERT_EQ(frames.size(), 1u);
    const auto& frame = frames[0];
    const double floor = frame["floor"].get<double>();
    EXPECT_NEAR(floor, 65.7, 0.5);
    const auto levels = LevelsOf(frame["levels"]);
    ASSERT_EQ(frame["level"].size(), frame["rows"].size());
    ASSERT_EQ(frame["snr"].size(), frame["rows"].size());
    for (std::size_t k = 0; k < frame["rows"].size(); ++k) {
        const int peak = frame["peaks"][k];
        EXPECT_EQ(frame["level"][k].get<double>(), levels[peak]);
        EXPECT_EQ(frame["snr"][k].get<double>(), levels[peak] - floor);
    }
    EXPECT_NEAR(frame["snr"][0].get<double>(), 111.4 - 65.7, 1.0);

    // Silence: no rows, and a floor of minus infinity printed as null.
    Bytes silent(FRAME_BYTES, 0x20);
    WriteSync(false, silent.data());
    const auto quiet = Run(silent, options, false);
    ASSERT_EQ(quiet.size(), 1u);
    EXPECT_TRUE(quiet[0]["floor"].is_null());
    EXPECT_TRUE(quiet[0]["snr"].empty());
}

TEST_F(DumpOptions, WithEveryOptionOffTheOutputIsUnchanged) {
    const Bytes capture = ToneFrame(100) + ToneFrame(-100, true);
    for (const auto& frame : Run(capture, ViewOptions(), false)) {
        const std::vector<std::string> keys{"frame", "narrow", "peaks", "rows"};
        std::vector<std::string> got;
        for (const auto& [key, value] : frame.items())
            got.push_back(key);
        std::sort(got.begin(), got.end());
        std::vector<std::string> want = keys;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

// With the receiver's centre, the JSON adds each row's absolute frequency
// and the CSV its absolute columns; the offsets stay as they were.
TEST_F(DumpOptions, ACentreGivesAbsoluteFrequencies) {
    // Bin 612 of the wide span lies 24.7955322265625 kHz above the centre.
    const Bytes capture = ToneFrame(100);
    ViewOptions options;
    options.centreHz = 433.92e6;
    const auto frames = Run(capture, options, false);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]["rows"][0], "0: +24.79553kHz");
    ASSERT_EQ(frames[0]["frequencies"].size(), frames[0]["rows"].size());
    EXPECT_EQ(frames[0]["frequencies"][0].get<double>(), 433944795.5322265625);

    const std::string path = dir.filePath("capture.bin").toStdString();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_EQ(RunDumpCsv(path, true, out, err, options), 0);
    std::rewind(out);
    std::string header;
    std::string row;
    for (int c, line = 0; (c = std::fgetc(out)) != EOF;) {
        if (c == '\n')
            ++line;
        else
            (line == 0 ? header : row) += static_cast<char>(c);
    }
    std::fclose(out);
    std::fclose(err);
    // Bin 0 lies half the span, 126953.125 Hz, below the centre.
    EXPECT_EQ(header.substr(0, 113),
              "frame,time,span kHz,peak 0 kHz,peak 0 Hz,peak 0 dB,peak 1 kHz,"
              "peak 1 Hz,peak 1 dB,peak 2 kHz,peak 2 Hz,peak 2 dB,");
    EXPECT_EQ(header.substr(113, 17), "433793046.875 Hz,");
    EXPECT_EQ(row.substr(0, 45), "1,,253.90625,24.7955322265625,433944795.53222");
}

TEST(CommandLineOptions, ViewOptionsAndTheirErrors) {
    using V = std::vector<std::string>;
    const CommandLine all = ParseCommandLine(
        V{"--average", "16", "--max-hold", "--min-hold", "--snr", "--range", "-20:100"}, 468, 478);
    ASSERT_EQ(all.error, "");
    ViewOptions want;
    want.average = 16;
    want.maxHold = want.minHold = want.snr = true;
    want.range = LevelRange{-20, 100};
    EXPECT_EQ(all.display.view, want);
    EXPECT_EQ(ParseCommandLine(V{"--dump", "-", "--average", "1000", "--snr"}, 468, 478)
                  .display.view.average,
              1000);
    EXPECT_EQ(ParseCommandLine(V{}, 468, 478).display.view, ViewOptions()) << "all off by default";
    EXPECT_EQ(ParseCommandLine(V{"--markers", "612,0"}, 468, 478).display.view.markers,
              (Markers{612, 0}));
    EXPECT_EQ(ParseCommandLine(V{"--markers", "1023"}, 468, 478).display.view.markers,
              (Markers{1023, Markers::NONE}));

    const struct {
        V args;
        const char* option; // the option the one line names
    } bad[] = {
        {{"--average", "0"}, "--average"},
        {{"--average", "1"}, "--average"},
        {{"--average", "100000"}, "--average"},
        {{"--average", "x"}, "--average"},
        {{"--average", "4", "--average", "4"}, "--average"},
        {{"--range", "50:10"}, "--range"},
        {{"--range", "x"}, "--range"},
        {{"--range", "-300:0"}, "--range"},
        {{"--dump", "-", "--range", "0:100"}, "--range"},
        {{"--markers", "1024"}, "--markers"},
        {{"--markers", "5,"}, "--markers"},
        {{"--markers", "-1"}, "--markers"},
        {{"--markers", "1,2,3"}, "--markers"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.args.back());
        const std::string error = ParseCommandLine(c.args, 468, 478).error;
        EXPECT_EQ(error.rfind(c.option, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

} // namespace
