// The index of a capture's frames: the frames and ends a receiver finds,
// the times file's times where it fits the capture, the scan taking over
// where it stops fitting, and where seeks land.
#include "capture/frame_indexer.h"
#include "capture/packed_series.h"
#include "capture/seek.h"
#include "link/frame_times.h"
#include "link/wireformat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// 2026-12-15T00:00:00Z in microseconds.
constexpr std::int64_t kStart = 1797292800LL * 1000000;
// A frame every 0.2667 s, as at the line rate.
constexpr std::int64_t kFrameMicros = 266797;

// Each frame puts one sample of 1000 at number mod SAMPLES_PER_FRAME and passes true to
// EncodeFrame for odd numbers, so a frame's bytes follow from its number alone.
Bytes Frame(int number) {
    SampleBlock block{};
    block.re[number % SAMPLES_PER_FRAME] = 1000;
    Bytes bytes(FRAME_BYTES);
    EncodeFrame(block, number % 2 == 1, bytes.data());
    return bytes;
}

// A capture of `frames` frames after `junk` bytes that are no frame, in a
// file of its own, with the ends its frames have.
class Capture {
public:
    // Each end is the byte count after that frame, so with 100 junk bytes frame i ends at 100 + (i
    // + 1) * FRAME_BYTES, the arithmetic the times cases below rely on.
    Capture(int frames, int junk = 0) {
        char name[] = "/tmp/capture_index_XXXXXX";
        const int fd = mkstemp(name);
        close(fd);
        m_path = name;
        Bytes bytes(static_cast<std::size_t>(junk), 0x11);
        for (int i = 0; i < frames; ++i) {
            const Bytes frame = Frame(i);
            bytes.insert(bytes.end(), frame.begin(), frame.end());
            m_ends.push_back(static_cast<long long>(bytes.size()));
        }
        std::ofstream(m_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Removing a times file that was never written just fails, so untimed captures clean up the
    // same way.
    ~Capture() {
        std::remove(m_path.c_str());
        std::remove(FrameTimesPath(m_path).c_str());
    }
    const std::string& Path() const { return m_path; }
    const std::vector<long long>& Ends() const { return m_ends; }
    // Frame n is n intervals after kStart: frame 5 lies 1,333,985 µs in.
    static std::int64_t Micros(int frame) { return kStart + frame * kFrameMicros; }
    static std::string TimeLine(long long end, int frame) {
        return std::to_string(end) + ' ' +
               FormatUtc(WallClock::time_point(std::chrono::microseconds(Micros(frame)))) + '\n';
    }
    // The times file: a line for each frame from `first` to before `last`
    // but those in `skip`, then `tail` as it is.
    void WriteTimes(int first, int last, std::vector<int> skip = {}, const std::string& tail = "") {
        std::ofstream out(FrameTimesPath(m_path));
        out << "# frame end and time\n";
        for (int i = first; i < last; ++i)
            if (std::find(skip.begin(), skip.end(), i) == skip.end())
                out << TimeLine(m_ends[static_cast<std::size_t>(i)], i);
        out << tail;
    }

private:
    std::string m_path;
    std::vector<long long> m_ends;
};

// The stop flag is never set, so the build runs on this thread to the end of the file.
void Build(const std::string& path, CFrameIndex& index) {
    std::atomic<bool> stop{false};
    CFrameIndexer::Build(path, index, stop);
}

// An ASSERT here returns only from this helper; the caller's later checks still run.
void ExpectEnds(const CFrameIndex& index, const std::vector<long long>& ends) {
    ASSERT_EQ(index.Size(), static_cast<long>(ends.size()));
    for (std::size_t i = 0; i < ends.size(); ++i)
        EXPECT_EQ(index.End(static_cast<long>(i)), ends[i]) << i;
}

// The receiver must skip 100 junk bytes before frame 0; with no times file no frame has a time and
// there is nothing to note.
TEST(CaptureIndex, WithoutTimesTheReceiverFindsEveryFrameAndItsEnd) {
    const Capture capture(40, 100);
    CFrameIndex index;
    Build(capture.Path(), index);
    EXPECT_TRUE(index.Complete());
    ExpectEnds(index, capture.Ends());
    EXPECT_FALSE(index.HasTimes());
    EXPECT_FALSE(index.Note());
    for (int i = 0; i < 40; ++i)
        EXPECT_FALSE(index.Micros(i));
}

// Only frame 7's line is left out: a missing line raises no note, it just leaves that frame
// without a time.
TEST(CaptureIndex, TimesThatFitAreKeptAndAMissingLineLeavesItsFrameWithout) {
    Capture capture(40, 100);
    capture.WriteTimes(0, 40, {7});
    CFrameIndex index;
    Build(capture.Path(), index);
    ExpectEnds(index, capture.Ends());
    EXPECT_FALSE(index.Note());
    for (int i = 0; i < 40; ++i) {
        if (i == 7)
            EXPECT_FALSE(index.Micros(i));
        else
            EXPECT_EQ(index.Micros(i), Capture::Micros(i)) << i;
    }
    // Ends match exactly: one byte past frame 12's end names no frame.
    EXPECT_EQ(index.FrameEndingAt(capture.Ends()[12]), 12);
    EXPECT_EQ(index.FrameEndingAt(capture.Ends()[12] + 1), -1);
}

// Times that stop fitting: the frames before keep theirs, the receiver
// finds the rest without, and the note says where and why.
TEST(CaptureIndex, TimesThatStopFittingGiveWayToTheScan) {
    const struct {
        const char* name;
        int lines;        // frames given a line, from the first
        std::string tail; // what follows them
        TimesProblem::Kind kind;
        long line; // the note's line
        int timed; // frames keeping their time
    } cases[] = {
        {"cut short", 25, "", TimesProblem::EndsEarly, 26, 25},
        {"another capture's ends", 10, "99999 2026-12-15T01:00:00Z\n", TimesProblem::NotAFrameEnd,
         12, 10},
        {"a line that is no time", 10, "garbage\n", TimesProblem::NotATime, 12, 10},
        {"a time going back", 10, Capture::TimeLine(100 + 11 * FRAME_BYTES, 0),
         TimesProblem::TimeBackwards, 12, 10},
        {"an end going back", 10, Capture::TimeLine(100 + 5 * FRAME_BYTES, 11),
         TimesProblem::EndBackwards, 12, 10},
        {"an end past the capture", 40, "999999999 2026-12-16T00:00:00Z\n",
         TimesProblem::PastTheEnd, 42, 40},
        {"a line cut in the middle", 10, "1234 2026-12-15T0", TimesProblem::NotATime, 12, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture of its own per case, since the destructor removes both files each iteration.
        Capture capture(40, 100);
        capture.WriteTimes(0, c.lines, {}, c.tail);
        CFrameIndex index;
        Build(capture.Path(), index);
        ExpectEnds(index, capture.Ends());
        const std::optional<CFrameIndex::TimesNote> note = index.Note();
        ASSERT_TRUE(note);
        EXPECT_EQ(note->problem.kind, c.kind);
        EXPECT_EQ(note->problem.line, c.line);
        EXPECT_EQ(note->problem.path, FrameTimesPath(capture.Path()));
        EXPECT_TRUE(note->someKept);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(index.Micros(i).has_value(), i < c.timed) << i;
    }
}

// With 100 junk bytes frame 0 ends at 100 + FRAME_BYTES, so an end of FRAME_BYTES matches no frame
// and the very first line fails.
TEST(CaptureIndex, ForeignTimesFromTheFirstLineKeepNone) {
    Capture capture(5, 100);
    // Written for a capture that began at a frame's start.
    std::ofstream(FrameTimesPath(capture.Path())) << Capture::TimeLine(FRAME_BYTES, 0);
    CFrameIndex index;
    Build(capture.Path(), index);
    ExpectEnds(index, capture.Ends());
    ASSERT_TRUE(index.Note());
    EXPECT_EQ(index.Note()->problem.kind, TimesProblem::NotAFrameEnd);
    EXPECT_EQ(index.Note()->problem.end, FRAME_BYTES);
    EXPECT_FALSE(index.Note()->someKept);
    EXPECT_FALSE(index.HasTimes());
}

TEST(CaptureIndex, TheThreadMakesTheSameIndex) {
    Capture capture(300);
    capture.WriteTimes(0, 300);
    // WaitFor returns once the indexer's thread has reached the last frame's end, so the checks
    // compare against a synchronous build.
    CFrameIndexer indexer(capture.Path());
    indexer.Index().WaitFor(capture.Ends().back());
    ExpectEnds(indexer.Index(), capture.Ends());
    EXPECT_EQ(indexer.Index().Micros(299), Capture::Micros(299));
}

TEST(CaptureIndex, NearestFrameByTimeAndByEnd) {
    Capture capture(40);
    capture.WriteTimes(0, 40, {20, 21});
    CFrameIndex index;
    Build(capture.Path(), index);
    // Frame 5 stays nearest until half an interval past its time. Frames 20 and 21 are untimed:
    // Micros(20) is one interval from 19 and two from 22, and Micros(21) + 1 is one interval less
    // 1 µs from 22. Times outside the capture clamp to 0 or 39.
    const struct {
        std::int64_t micros;
        long frame;
    } byTime[] = {
        {Capture::Micros(0) - 5000000, 0},
        {Capture::Micros(5), 5},
        {Capture::Micros(5) + kFrameMicros / 2 - 1, 5},
        {Capture::Micros(5) + kFrameMicros / 2 + 1, 6},
        // Frames 20 and 21 have no time: 19 or 22 is nearest.
        {Capture::Micros(20), 19},
        {Capture::Micros(21) + 1, 22},
        {Capture::Micros(39) + 5000000, 39},
    };
    for (const auto& c : byTime)
        EXPECT_EQ(index.NearestByTime(c.micros), c.frame) << c.micros - kStart;
    // Without junk frame 9 ends at 10 * FRAME_BYTES; the nearest end switches half a frame's bytes
    // past it, and 2^40 clamps to the last frame.
    EXPECT_EQ(index.NearestByEnd(0), 0);
    EXPECT_EQ(index.NearestByEnd(capture.Ends()[9] + FRAME_BYTES / 2 - 1), 9);
    EXPECT_EQ(index.NearestByEnd(capture.Ends()[9] + FRAME_BYTES / 2 + 1), 10);
    EXPECT_EQ(index.NearestByEnd(1LL << 40), 39);
}

TEST(CaptureIndex, SeeksLandOnTheirFramesAndClamp) {
    // 400 frames: 106.7 s at the line rate.
    Capture capture(400);
    capture.WriteTimes(0, 400);
    CFrameIndex index;
    Build(capture.Path(), index);
    const long long size = capture.Ends().back();
    using Clamp = SeekLanding::Clamp;
    const auto into = [](double seconds) {
        CaptureTime time;
        time.seconds = seconds;
        return time;
    };
    const auto recorded = [](std::int64_t micros) {
        CaptureTime time;
        time.kind = CaptureTime::Kind::Recorded;
        time.when = WallClock::time_point(std::chrono::microseconds(micros));
        return time;
    };
    // Frame n ends at (n + 1) frames' bytes: n's time into the capture.
    const auto frameAt = [](double seconds) {
        // Rounding seconds * LINE_BYTES_PER_SECOND / FRAME_BYTES gives how many frames end by
        // then; less one, the frame ending nearest that time. Step cases move by that count,
        // frameAt + 1.
        return static_cast<long>(std::llround(seconds * LINE_BYTES_PER_SECOND / FRAME_BYTES)) - 1;
    };
    // Frame 37 lies about 9.9 s in, so a minute back clamps at the start; 380 plus a minute's
    // frames passes 399. A time 1 ms after frame 123's is far nearer 123 than 124, and frame 500's
    // time lies past frame 399's.
    const struct {
        const char* name;
        SeekLanding landing;
        long frame;
        Clamp clamp;
    } cases[] = {
        {"one frame on", StepFrames(index, 100, 1), 101, Clamp::None},
        {"one frame back", StepFrames(index, 100, -1), 99, Clamp::None},
        {"back from the first", StepFrames(index, 0, -1), 0, Clamp::Start},
        {"on from the last", StepFrames(index, 399, 1), 399, Clamp::End},
        {"10 s on", StepSeconds(index, 100, 10), 100 + frameAt(10) + 1, Clamp::None},
        {"10 s back", StepSeconds(index, 100, -10), 100 - frameAt(10) - 1, Clamp::None},
        {"1 min on", StepSeconds(index, 100, 60), 100 + frameAt(60) + 1, Clamp::None},
        {"1 min back from 10 s", StepSeconds(index, 37, -60), 0, Clamp::Start},
        {"1 min on near the end", StepSeconds(index, 380, 60), 399, Clamp::End},
        {"into it", GoTo(index, into(30), size), frameAt(30), Clamp::None},
        {"into it at 0", GoTo(index, into(0), size), 0, Clamp::None},
        {"past its length", GoTo(index, into(3600), size), 399, Clamp::End},
        {"recorded", GoTo(index, recorded(Capture::Micros(123) + 1000), size), 123, Clamp::None},
        {"recorded before it", GoTo(index, recorded(kStart - 1000000), size), 0, Clamp::Start},
        {"recorded after it", GoTo(index, recorded(Capture::Micros(500)), size), 399, Clamp::End},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.landing.frame, c.frame) << c.name;
        EXPECT_EQ(c.landing.clamp, c.clamp) << c.name;
    }

    // Without a times file a recorded time gets the NoTimes clamp.
    Capture untimed(10);
    CFrameIndex noTimes;
    Build(untimed.Path(), noTimes);
    EXPECT_EQ(GoTo(noTimes, recorded(kStart), size).clamp, Clamp::NoTimes);
}

// Gaps fall where i % 97 == 3; at i = 7, 1507, 3007 and 4507 the value jumps by 2^40, none of them
// a gap; every other step adds 6147 from -5.
TEST(PackedSeries, KeepsEveryValueAndGapInFourBytesEach) {
    CPackedSeries series;
    std::vector<std::optional<std::int64_t>> values;
    std::int64_t v = -5;
    for (int i = 0; i < 5000; ++i) {
        if (i % 97 == 3)
            values.push_back(std::nullopt);
        else if (i % 1500 == 7)
            values.push_back(v += 1LL << 40); // far beyond 32 bits from its anchor
        else
            values.push_back(v += 6147);
        series.Push(values.back());
    }
    ASSERT_EQ(series.Size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(series.At(i), values[i]) << i;
    series.ShrinkToFit();
    // Under five bytes a value after ShrinkToFit: below 25,000 for these 5000, gaps and jumps
    // included.
    EXPECT_LT(series.MemoryBytes(), values.size() * 5);
}

} // namespace
