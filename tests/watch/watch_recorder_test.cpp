// The moment recorded: the stream cut at frame ends with their times, the
// pre-roll, and recordings that begin PRE before an event and end POST after.
#include "link/frame_receiver.h"
#include "link/frame_times.h"
#include "link/wireformat.h"
#include "watch/event_recorder.h"
#include "watch/timed_stream.h"
#include "watch_support.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace {

const auto kT0 = Utc(2026, 12, 15, 23, 40, 0);

// Frames 1..n back to back, each with samples of its own.
std::vector<unsigned char> Stream(int n) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(n) * FRAME_BYTES);
    SampleBlock block{};
    for (int f = 0; f < n; ++f) {
        for (int i = 0; i < SAMPLES_PER_FRAME; ++i)
            block.re[i] = f + 1;
        EncodeFrame(block, false, bytes.data() + static_cast<std::size_t>(f) * FRAME_BYTES);
    }
    return bytes;
}

WallClock::time_point FrameTime(long frame) {
    return kT0 + frame * 1s;
}

// Feeds the stream in pieces of `piece` bytes through a receiver; at the
// end of each frame listed in `events` (first frame, last frame) the event
// starts or ends as a trigger of K = 2 would see it.
struct RecorderRun {
    std::vector<std::string> names;
    CEventRecorder recorder;
    explicit RecorderRun(const EventRecordOptions& options) : recorder(options) {}
};

void Play(RecorderRun& run, const std::vector<unsigned char>& stream, int piece,
          const std::vector<std::pair<long, long>>& events) {
    CFrameReceiver receiver;
    CTimedStream timed(
        [&](const unsigned char* bytes, int count, long long end, WallClock::time_point when) {
            run.recorder.Append(bytes, count, end, when);
        });
    receiver.SetFrameHandler([&](const SampleBlock&, int) {
        const long n = receiver.FramesCompleted();
        timed.FrameEnded(receiver.FrameEnd(), FrameTime(n));
        for (const auto& [first, last] : events) {
            std::string error;
            if (n == first + 1)
                run.names.push_back(
                    run.recorder.EventStarted(FrameTime(first), first * FRAME_BYTES, &error));
            if (n == last + 2)
                run.recorder.EventEnded(last * FRAME_BYTES);
        }
    });
    for (std::size_t at = 0; at < stream.size(); at += static_cast<std::size_t>(piece)) {
        const int count = static_cast<int>(std::min<std::size_t>(piece, stream.size() - at));
        timed.Begin(stream.data() + at, count);
        receiver.Feed(stream.data() + at, count);
        timed.EndRead();
    }
    timed.Finish(FrameTime(receiver.FramesCompleted()));
    EXPECT_TRUE(run.recorder.Finish().empty());
}

double Seconds(int frames) {
    return static_cast<double>(frames) * FRAME_BYTES / LINE_BYTES_PER_SECOND;
}

// The recording holds exactly frames first..last of the stream, each with
// the time it was received.
void ExpectFrames(const std::string& path, const std::vector<unsigned char>& stream, int first,
                  int last) {
    const std::string bytes = ReadText(path);
    const std::string expected(stream.begin() + (first - 1) * FRAME_BYTES,
                               stream.begin() + last * FRAME_BYTES);
    EXPECT_EQ(bytes.size() / FRAME_BYTES, static_cast<std::size_t>(last - first + 1)) << path;
    EXPECT_TRUE(bytes == expected) << path;
    CFrameTimes times;
    std::string error;
    {
        const TimesProblem problem = times.ReadFor(path);
        ASSERT_FALSE(problem) << DescribeTimesProblem(problem);
    }
    EXPECT_EQ(times.Size(), static_cast<std::size_t>(last - first + 1));
    for (int f = first; f <= last; ++f)
        EXPECT_EQ(times.At(static_cast<long long>(f - first + 1) * FRAME_BYTES),
                  FormatUtc(FrameTime(f)))
            << f;
}

} // namespace

TEST(EventRecorder, RecordsFromPreBeforeTheFirstFrameToPostAfterTheLast) {
    const auto stream = Stream(30);
    // Pieces that cut frames anywhere, and pieces of several frames.
    for (const int piece : {1000, 6147, 20000}) {
        TempDir dir;
        EventRecordOptions options{dir.Path(), Seconds(2), Seconds(4), 2};
        RecorderRun run(options);
        Play(run, stream, piece, {{9, 12}});
        ASSERT_EQ(run.names, std::vector<std::string>{"event-20261215-234009.cap"});
        // Two frames before frame 9; four after frame 12.
        ExpectFrames(dir / run.names[0], stream, 7, 16);
    }
}

TEST(EventRecorder, OverlappingEventsExtendOneRecordingAndALaterOneStartsAnother) {
    const auto stream = Stream(40);
    TempDir dir;
    EventRecordOptions options{dir.Path(), Seconds(2), Seconds(4), 2};
    RecorderRun run(options);
    // The second starts before the first's recording has ended; the third
    // after.
    Play(run, stream, 4096, {{9, 12}, {14, 18}, {30, 31}});
    ASSERT_EQ(run.names.size(), 3u);
    EXPECT_EQ(run.names[0], run.names[1]);
    ExpectFrames(dir / run.names[0], stream, 7, 22);
    ExpectFrames(dir / run.names[2], stream, 28, 35);
}

TEST(EventRecorder, APreRollLongerThanTheStreamStartsAtItsFirstByte) {
    const auto stream = Stream(12);
    TempDir dir;
    EventRecordOptions options{dir.Path(), 60.0, 60.0, 2};
    RecorderRun run(options);
    Play(run, stream, 5000, {{3, 4}});
    ASSERT_EQ(run.names.size(), 1u);
    ExpectFrames(dir / run.names[0], stream, 1, 12);
}

TEST(EventRecorder, ARecordingThatFailsIsToldOnceAndAtOnce) {
    const auto stream = Stream(12);
    TempDir dir;
    EventRecordOptions options{dir.Path(), 0.0, 0.0, 2};
    CEventRecorder recorder(options);
    std::vector<std::string> failures;
    {
        // Room for two frames: the disk fills under the running recording.
        FileSizeLimit limit(2 * FRAME_BYTES);
        std::string error;
        long long end = 0;
        for (int f = 1; f <= 12; ++f) {
            end += FRAME_BYTES;
            recorder.Append(stream.data() + end - FRAME_BYTES, FRAME_BYTES, end, FrameTime(f));
            if (f == 1) {
                ASSERT_FALSE(recorder.EventStarted(FrameTime(1), FRAME_BYTES, &error).empty())
                    << error;
            }
        }
        // The writer finds the disk full in the background; asked until it has.
        for (int i = 0; i < 1000 && failures.empty(); ++i) {
            failures = recorder.TakeFailures();
            std::this_thread::sleep_for(10ms);
        }
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("File too large"), std::string::npos) << failures[0];
    EXPECT_TRUE(recorder.TakeFailures().empty());
    EXPECT_TRUE(recorder.Finish().empty()) << "told once";
    EXPECT_FALSE(ReadText(dir / "event-20261215-234001.cap").empty()) << "what was written stays";
}
