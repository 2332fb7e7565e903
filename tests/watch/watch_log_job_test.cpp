// The log job over a capture: rows against the levels of the frames, one
// event for a burst at known frames with its recording, and the sources and
// folders it refuses.
#include "link/frame_receiver.h"
#include "plot/labels.h"
#include "plot/plotarea.h"
#include "sim/frames.h"
#include "watch/log_job.h"
#include "watch/utc_time.h"
#include "watch_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;

namespace {

const auto kT0 = Utc(2026, 12, 15, 23, 59, 50);
constexpr int kFrames = 100;
constexpr int kBurstFirst = 41; // frames 41..46 carry the burst
constexpr int kBurstLast = 46;
constexpr double kToneBins = 128;

WallClock::time_point FrameTime(int frame) {
    return kT0 + frame * 267ms;
}

// Noise throughout, a tone at +128 bins in frames 41..46.
std::vector<unsigned char> BurstCapture() {
    SimOptions quiet;
    quiet.noise = 3.0;
    quiet.seed = 7;
    SimOptions loud = quiet;
    loud.tones.push_back({kToneBins, 30.0});
    CSimFrames quietFrames(quiet);
    CSimFrames loudFrames(loud);
    std::vector<unsigned char> bytes;
    for (int f = 1; f <= kFrames; ++f) {
        const bool burst = f >= kBurstFirst && f <= kBurstLast;
        const auto& frame = burst ? loudFrames.Next() : quietFrames.Next();
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string WriteCapture(const TempDir& dir, bool withTimes) {
    const auto bytes = BurstCapture();
    const std::string path = dir / "burst.cap";
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
    if (withTimes) {
        std::string times = "# frame end, UTC\n";
        for (int f = 1; f <= kFrames; ++f)
            times += std::to_string(static_cast<long long>(f) * FRAME_BYTES) + " " +
                     FormatUtc(FrameTime(f)) + "\n";
        WriteFile(FrameTimesPath(path), times);
    }
    return path;
}

// Each frame's levels, computed apart from the job as --dump computes them.
std::vector<std::vector<double>> FrameLevels(const std::string& capture) {
    std::vector<std::vector<double>> frames;
    CPlotArea spectrum;
    spectrum.SetLength(SAMPLES_PER_FRAME);
    CFrameReceiver receiver([&](const SampleBlock& block, int) {
        spectrum.Push(block.re, block.im, SAMPLES_PER_FRAME);
        frames.emplace_back(SAMPLES_PER_FRAME);
        spectrum.ComputeLevels(SAMPLES_PER_FRAME, frames.back().data());
    });
    const std::string bytes = ReadText(capture);
    receiver.Feed(reinterpret_cast<const unsigned char*>(bytes.data()),
                  static_cast<int>(bytes.size()));
    return frames;
}

std::vector<std::string> Fields(const std::string& line, const std::string& separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        fields.push_back(line.substr(start, end - start));
        if (end == std::string::npos)
            return fields;
        start = end + separator.size();
    }
}

struct JobResult {
    int status;
    std::string out;
    std::string err;
};

JobResult RunJob(const LogJobOptions& options) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    JobResult result;
    result.status = RunLog(options, out, err);
    for (auto [file, text] : {std::pair{out, &result.out}, {err, &result.err}}) {
        std::rewind(file);
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text->append(buffer, got);
        std::fclose(file);
    }
    return result;
}

LogJobOptions Options(const TempDir& dir, const std::string& capture) {
    LogJobOptions options;
    options.dir = dir / "log";
    options.source = capture;
    options.intervalSeconds = 2.0;
    return options;
}

} // namespace

TEST(LogJob, EachRowIsThePowerMeanOrTheMaximumOfItsFrames) {
    TempDir dir;
    const std::string capture = WriteCapture(dir, true);
    const auto levels = FrameLevels(capture);
    ASSERT_EQ(levels.size(), static_cast<std::size_t>(kFrames));
    for (const IntervalMode mode : {IntervalMode::Mean, IntervalMode::Max}) {
        TempDir out;
        LogJobOptions options = Options(out, capture);
        options.mode = mode;
        options.compress = mode == IntervalMode::Mean;
        const JobResult result = RunJob(options);
        ASSERT_EQ(result.status, 0) << result.err;
        // The capture runs from 23:59:50 over midnight: two hourly files.
        const std::vector<std::string> names =
            mode == IntervalMode::Mean
                ? std::vector<std::string>{"events.csv", "log.json", "vantor-20261215-23.csv.gz",
                                           "vantor-20261216-00.csv.gz"}
                : std::vector<std::string>{"events.csv", "log.json", "vantor-20261215-23.csv",
                                           "vantor-20261216-00.csv"};
        std::vector<std::string> seen;
        for (const auto& entry : std::filesystem::directory_iterator(options.dir))
            seen.push_back(entry.path().filename().string());
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, names);
        std::string text;
        for (std::size_t i = 2; i < names.size(); ++i)
            text += ReadMaybeGz(options.dir + "/" + names[i]);

        int frame = 0; // frames before this row
        for (const std::string& line : Lines(text)) {
            const auto fields = Fields(line, ", ");
            ASSERT_EQ(fields.size(), 6u + SAMPLES_PER_FRAME) << line.substr(0, 80);
            EXPECT_EQ(fields[2], "-126953");
            EXPECT_EQ(fields[3], "126953");
            EXPECT_EQ(fields[4], "247.96");
            const int samples = std::stoi(fields[5]);
            ASSERT_GT(samples, 0);
            // The row's time is its interval's start, and holds its frames.
            const auto start = ParseUtc(fields[0] + "T" + fields[1] + "Z");
            ASSERT_TRUE(start);
            EXPECT_LE(*start, FrameTime(frame + 1));
            EXPECT_GT(*start + 2s, FrameTime(frame + samples));
            for (int k = 0; k < SAMPLES_PER_FRAME; k += 37) {
                double value = mode == IntervalMode::Mean ? 0.0 : -HUGE_VAL;
                for (int f = frame; f < frame + samples; ++f) {
                    const double level = levels[static_cast<std::size_t>(f)][k];
                    value = mode == IntervalMode::Mean ? value + std::pow(10.0, level / 10.0)
                                                       : std::max(value, level);
                }
                if (mode == IntervalMode::Mean)
                    value = 10.0 * std::log10(value / samples);
                EXPECT_NEAR(std::stod(fields[6 + static_cast<std::size_t>(k)]), value, 0.005 + 1e-9)
                    << "bin " << k << " of " << line.substr(0, 40);
            }
            frame += samples;
        }
        EXPECT_EQ(frame, kFrames);
    }
}

TEST(LogJob, ABurstGivesOneEventAtItsFramesAndARecordingWithItsLeadIn) {
    TempDir dir;
    const std::string capture = WriteCapture(dir, true);
    LogJobOptions options = Options(dir, capture);
    options.centreHz = 433.92e6;
    options.triggerTexts = {"433.945:433.96:+20"};
    options.triggers.push_back({25.0, 40.0, 20.0, true});
    options.triggerFrames = 2;
    options.record = std::pair{1.0, 1.0};
    options.onTrigger = dir / "on-event";
    std::ofstream(options.onTrigger)
        << "#!/bin/sh\nenv | grep '^VANTOR_EVENT_' | sort > \"$0.out\"\n";
    std::filesystem::permissions(options.onTrigger, std::filesystem::perms::owner_all);
    const JobResult result = RunJob(options);
    ASSERT_EQ(result.status, 0) << result.err;

    const auto events = Lines(ReadText(options.dir + "/events.csv"));
    ASSERT_EQ(events.size(), 2u) << ReadText(options.dir + "/events.csv");
    const auto fields = Fields(events[1], ",");
    ASSERT_EQ(fields.size(), 10u);
    EXPECT_EQ(fields[0], "trigger");
    EXPECT_EQ(fields[1], FormatUtc(FrameTime(kBurstFirst)));
    EXPECT_EQ(fields[2], FormatUtc(FrameTime(kBurstLast)));
    EXPECT_EQ(fields[3], "433945000");
    EXPECT_EQ(fields[4], "433960000");
    EXPECT_EQ(fields[5], std::to_string(std::llround(
                             433.92e6 + 1000 * BinToKHz(512 + kToneBins, SPAN_WIDE_KHZ, 1024))));
    EXPECT_GT(std::stod(fields[6]), std::stod(fields[7]) + 20);
    EXPECT_EQ(fields[8], std::to_string(kBurstLast - kBurstFirst + 1));
    const std::string recording = fields[9];
    EXPECT_EQ(recording, "event-20261216-000000.cap");

    // PRE is 23040 bytes, 3.75 frames: the recording starts with the whole
    // frame that holds the byte that far before the burst's first, frame 37.
    // POST after the burst's last frame reaches into frame 50.
    const std::string bytes = ReadText(capture);
    const std::string recorded = ReadText(options.dir + "/" + recording);
    EXPECT_TRUE(recorded == bytes.substr(36 * FRAME_BYTES, 14 * FRAME_BYTES))
        << recorded.size() / FRAME_BYTES << " frames recorded";
    CFrameTimes times;
    std::string error;
    {
        const TimesProblem problem = times.ReadFor(options.dir + "/" + recording);
        ASSERT_FALSE(problem) << DescribeTimesProblem(problem);
    }
    EXPECT_EQ(times.At(FRAME_BYTES), FormatUtc(FrameTime(37)));
    EXPECT_EQ(times.At(14LL * FRAME_BYTES), FormatUtc(FrameTime(50)));
    EXPECT_NE(result.out.find(recording), std::string::npos) << result.out;

    // The recording plays back as a capture of its own: the same event, at
    // the same times, from its own times file.
    LogJobOptions again = options;
    again.source = options.dir + "/" + recording;
    again.dir = dir / "again";
    again.record.reset();
    again.onTrigger.clear();
    const JobResult replay = RunJob(again);
    ASSERT_EQ(replay.status, 0) << replay.err;
    const auto replayed = Lines(ReadText(again.dir + "/events.csv"));
    ASSERT_EQ(replayed.size(), 2u);
    EXPECT_EQ(replayed[1], events[1].substr(0, events[1].rfind(',') + 1));

    // The program ran once, at the event's start, with its fields.
    const std::string variables = ReadText(options.onTrigger + ".out");
    for (const std::string& expected :
         {std::string("VANTOR_EVENT_KIND=trigger\n"), "VANTOR_EVENT_START=" + fields[1] + "\n",
          std::string("VANTOR_EVENT_BAND_LOW_HZ=433945000\n"),
          std::string("VANTOR_EVENT_TRIGGER=433.945:433.96:+20\n"),
          "VANTOR_EVENT_RECORDING=" + options.dir + "/" + recording + "\n",
          std::string("VANTOR_EVENT_FRAMES=2\n")})
        EXPECT_NE(variables.find(expected), std::string::npos) << expected << variables;
}

TEST(LogJob, WithoutTimesFramesAreTimedByTheirPlaceInTheCapture) {
    TempDir dir;
    const std::string capture = WriteCapture(dir, false);
    LogJobOptions options = Options(dir, capture);
    options.intervalSeconds = 10;
    options.compress = false;
    const JobResult result = RunJob(options);
    ASSERT_EQ(result.status, 0) << result.err;
    // 100 frames of 6147 bytes at 23040 bytes/s: 26.7 s, three intervals.
    const auto rows = Lines(ReadText(options.dir + "/vantor-19700101-00.csv"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].substr(0, 30), "1970-01-01, 00:00:00, -126953,");
    EXPECT_EQ(rows[2].substr(0, 22), "1970-01-01, 00:00:20, ");
    EXPECT_NE(ReadText(options.dir + "/log.json").find("\"time into the capture\""),
              std::string::npos);
}

TEST(LogJob, RefusesWhatItCannotReadOrWriteWithOneLine) {
    TempDir dir;
    const std::string capture = WriteCapture(dir, false);
    WriteFile(dir / "empty.cap", "");
    WriteFile(dir / "a-file", "x");
    struct Case {
        std::string source;
        std::string logDir;
        std::string says;
    };
    const std::vector<Case> cases = {
        {dir / "missing.cap", dir / "log", "cannot open"},
        {"/dev/null", dir / "log", "vantor: /dev/null: "},
        {dir.Path(), dir / "log", "is not a capture file"},
        {dir / "empty.cap", dir / "log2", "is empty"},
        {capture, dir / "a-file", "is not a folder"},
        {capture, dir / "no/such/folder", "cannot create"},
    };
    for (const Case& c : cases) {
        LogJobOptions options;
        options.dir = c.logDir;
        options.source = c.source;
        const JobResult result = RunJob(options);
        EXPECT_EQ(result.status, kLogExitUnusable) << c.source;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("vantor: "), 0u) << result.err;
    }
}

TEST(LogJob, ADiskThatTakesNoRowIsSaidAndEndsWithStatusThree) {
    TempDir dir;
    const std::string capture = WriteCapture(dir, false);
    LogJobOptions options = Options(dir, capture);
    JobResult result;
    {
        // Room for log.json and events.csv's rows, none for a log row.
        FileSizeLimit limit(3000);
        result = RunJob(options);
    }
    EXPECT_EQ(result.status, kLogExitIncomplete);
    EXPECT_NE(result.err.find("vantor: the log stopped: cannot write "), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("rows could not be written before the end"), std::string::npos)
        << result.err;
    const auto events = Lines(ReadText(options.dir + "/events.csv"));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].rfind("stopped,", 0), 0u) << events[1];
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(options.dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"events.csv", "log.json"}))
        << "no empty or half-written log file is left";
}

TEST(LogJob, ALoopedCaptureGoesOnInTimeUntilASignal) {
    TempDir dir;
    const std::string capture = WriteCapture(dir, true);
    LogJobOptions options = Options(dir, capture);
    options.speed.reset();
    options.loop = true;
    options.triggers.push_back({25.0, 40.0, 20.0, true});
    // The program stops the job at the second event, in the second pass.
    options.onTrigger = dir / "second-stops";
    std::ofstream(options.onTrigger) << "#!/bin/sh\n[ -e \"$0.seen\" ] && kill -TERM $PPID\n"
                                        "touch \"$0.seen\"\n";
    std::filesystem::permissions(options.onTrigger, std::filesystem::perms::owner_all);
    const JobResult result = RunJob(options);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("stopped by a signal"), std::string::npos) << result.err;

    const auto events = Lines(ReadText(options.dir + "/events.csv"));
    ASSERT_GE(events.size(), 3u);
    const auto first = ParseUtc(Fields(events[1], ",")[1]);
    const auto second = ParseUtc(Fields(events[2], ",")[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, FrameTime(kBurstFirst));
    // The second pass's frames follow the last one's time at the line rate.
    const auto pass = std::chrono::duration<double>(static_cast<double>(kFrames) * FRAME_BYTES /
                                                    LINE_BYTES_PER_SECOND);
    const auto expected = FrameTime(kFrames) + std::chrono::duration_cast<WallClock::duration>(
                                                   pass * kBurstFirst / kFrames);
    EXPECT_LT(std::chrono::abs(*second - expected), 1ms);
}
