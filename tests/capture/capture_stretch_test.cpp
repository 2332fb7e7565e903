/*
 * Tests how a stretch of a capture is chosen from time bounds and then cut into a capture of its
 * own. Each test builds a CNumberedCapture, whose frames carry their own numbers, and passes
 * bounds parsed by ParseCaptureTime to SelectStretch. It then checks the chosen frame numbers and
 * byte ends against the capture's EndOf. A bound is either a time into the capture, reckoned from
 * byte offsets at the line rate, or a recorded time, which needs the times file that WriteTimes
 * writes. The cut tests hand the stretch to WriteCut and read the result back with FrameNumbersIn.
 */
#include "capture/capture_cut.h"
#include "capture/capture_stretch.h"
#include "numbered_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

namespace {

// Twenty frames leave room on both sides of a middle stretch, and they keep frame 15 inside the
// capture when its times file is cut short after frame 10.
constexpr int kFrames = 20;
// Bytes before the first sync word, so that no frame starts at a round place.
constexpr int kLeading = 1000;

// A text the parser refuses is recorded as a test failure, with the parser's reason, and yields a
// default CaptureTime so that the caller can carry on.
CaptureTime Time(const std::string& text) {
    std::string error;
    const auto time = ParseCaptureTime(text, &error);
    EXPECT_TRUE(time) << text << ": " << error;
    return time.value_or(CaptureTime{});
}

// Reads the capture's times file, then selects the stretch between the given bounds; a null bound
// stays unset in the request. ReadFor is expected to come back false for untimed captures as well
// as timed ones, so a capture without a times file is not a failure for it.
std::optional<CaptureStretch> Select(const CNumberedCapture& capture, const char* from,
                                     const char* to, std::vector<std::string>* notes,
                                     std::string* error) {
    CFrameTimes times;
    EXPECT_FALSE(times.ReadFor(capture.Path()));
    StretchRequest request;
    if (from)
        request.from = Time(from);
    if (to)
        request.to = Time(to);
    return SelectStretch(capture.Path(), times, request, notes, error);
}

// The inclusive run from first to last, in the form FrameNumbersIn returns: Numbers(5, 10) holds
// the six numbers 5 to 10.
std::vector<long> Numbers(long first, long last) {
    std::vector<long> numbers(static_cast<std::size_t>(last - first + 1));
    std::iota(numbers.begin(), numbers.end(), first);
    return numbers;
}

// Used to compare a times file before and after a refused cut, so that any change to it shows.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Bounds on frames' exact times include those frames; a bound between two
// frames takes the one on its side.
TEST(CaptureStretch, FramesWhoseTimeLiesFromFromToToInclusive) {
    CNumberedCapture capture(kFrames, kLeading);
    // A frame is timed by its end, so each of these texts names exactly one frame's end.
    const std::string f3 = capture.IntoCaptureOf(3);
    const std::string f7 = capture.IntoCaptureOf(7);
    const std::string f8 = capture.IntoCaptureOf(8);
    // Halfway between frames 3 and 4, and 7 and 8.
    const double half = FRAME_BYTES / 2.0 / LINE_BYTES_PER_SECOND;
    const auto shifted = [](const std::string& text, double by) {
        std::string error;
        // Parses a time into the capture, moves it by `by` seconds and formats it back, so that
        // the table holds texts the parser reads as given.
        return FormatIntoCapture(ParseCaptureTime(text, &error)->seconds + by);
    };
    // A bound half a frame after frame 3's end leaves frame 3 out, so the stretch starts at 4.
    // Bounds half a frame before frames 3 and 8 take frames 3 to 7. A bound of "0" lies before
    // every frame's end, so frame 1 is first.
    const struct {
        std::string from;
        std::string to;
        long first;
        long last;
    } cases[] = {
        {f3, f7, 3, 7},
        {f3, f3, 3, 3},
        {shifted(f3, half), f7, 4, 7},
        {f3, shifted(f7, half), 3, 7},
        {shifted(f3, -half), shifted(f8, -half), 3, 7},
        {"0", f7, 1, 7},
        {f8, capture.IntoCaptureOf(kFrames), 8, kFrames},
    };
    for (const auto& c : cases) {
        std::vector<std::string> notes;
        std::string error;
        const auto stretch = Select(capture, c.from.c_str(), c.to.c_str(), &notes, &error);
        ASSERT_TRUE(stretch) << c.from << " to " << c.to << ": " << error;
        EXPECT_EQ(stretch->firstNumber, c.first) << c.from << " to " << c.to;
        EXPECT_EQ(stretch->lastNumber, c.last) << c.from << " to " << c.to;
        // firstByte is the first frame's end less one frame: for frame 3 after 1000 leading bytes,
        // that is 1000 + 2 * FRAME_BYTES.
        EXPECT_EQ(stretch->firstEnd, capture.EndOf(c.first));
        EXPECT_EQ(stretch->lastEnd, capture.EndOf(c.last));
        EXPECT_EQ(stretch->firstByte, capture.EndOf(c.first) - FRAME_BYTES);
        // gtest builds the message only when the check fails, so front() is reached only when
        // notes holds something.
        EXPECT_TRUE(notes.empty()) << notes.front();
    }
}

// With times, a recorded time names the frame the times file gives it, and
// a time into the capture counts from the capture's first byte.
TEST(CaptureStretch, RecordedTimesAndTimesIntoATimedCapture) {
    CNumberedCapture capture(kFrames, kLeading);
    capture.WriteTimes();
    // Frame 7's time is 03:12:06, and frame 8 follows a second later, so 06.5 still ends at frame
    // 7. Just past 03:12:01 is past frame 2, so with no upper bound the stretch runs from frame 3
    // to the last frame. Into the capture, frame K lies at 0.3102 + K - 1 s, so "2" to "4" takes
    // frames 3 (2.3102 s) and 4 (3.3102 s).
    const struct {
        const char* from;
        const char* to;
        long first;
        long last;
    } cases[] = {
        // Frame K completed at 03:12:00 + K - 1 s.
        {"2026-12-15T03:12:02Z", "2026-12-15T03:12:06Z", 3, 7},
        {"2026-12-15T12:12:02+09:00", "2026-12-15T12:12:06.5+09:00", 3, 7},
        // The tests' zone is nine hours east of UTC.
        {"2026-12-15 12:12:02", "2026-12-15 12:12:02", 3, 3},
        {"2026-12-15T03:12:01.000001Z", nullptr, 3, kFrames},
        // The capture starts a frame and its leading bytes at the line
        // rate before the first frame's time: 0.3102 s.
        {"2", "4", 3, 4},
        {"0", "0.7", 1, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> notes;
        std::string error;
        const auto stretch = Select(capture, c.from, c.to, &notes, &error);
        ASSERT_TRUE(stretch) << c.from << ": " << error;
        EXPECT_EQ(stretch->firstNumber, c.first) << c.from;
        EXPECT_EQ(stretch->lastNumber, c.last) << c.from;
        EXPECT_TRUE(notes.empty()) << notes.front();
    }
}

// Past a times file's last line, frames are timed on from it at the line
// rate, as the log times them.
TEST(CaptureStretch, TimesCutShortAreCarriedOnAtTheLineRate) {
    CNumberedCapture capture(kFrames, kLeading);
    capture.WriteTimes();
    const std::string path = FrameTimesPath(capture.Path());
    std::string text = ReadText(path);
    // The heading and the first ten frames' lines.
    std::size_t at = 0;
    // The eleventh newline ends the heading and the first ten frame lines.
    for (int line = 0; line < 11; ++line)
        at = text.find('\n', at) + 1;
    std::ofstream(path) << text.substr(0, at);
    // Frame 15 comes five frames' bytes after frame 10, at 03:12:09.
    const double after = 5.0 * FRAME_BYTES / LINE_BYTES_PER_SECOND;
    char f15[40];
    // %09.6f pads the seconds to nine characters with six decimals, so 9.5 becomes 09.500000, as a
    // two-digit seconds field needs.
    std::snprintf(f15, sizeof f15, "2026-12-15T03:12:%09.6fZ", 9 + after);
    std::vector<std::string> notes;
    std::string error;
    const auto stretch = Select(capture, "2026-12-15T03:12:09Z", f15, &notes, &error);
    ASSERT_TRUE(stretch) << error;
    EXPECT_EQ(stretch->firstNumber, 10);
    EXPECT_EQ(stretch->lastNumber, 15) << f15;
}

TEST(CaptureStretch, BoundsBeyondTheCaptureAreTakenAtItsEdgesAndSaidSo) {
    CNumberedCapture capture(kFrames, kLeading);
    capture.WriteTimes();
    std::vector<std::string> notes;
    std::string error;
    // 03:00:00Z is before the first frame's time, and nine hours into the capture is far past its
    // end. Both bounds are taken at the edges, and each one adds a note naming its option, with
    // the bound echoed to two decimals.
    const auto whole = Select(capture, "2026-12-15T03:00:00Z", "9:00:00", &notes, &error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->firstNumber, 1);
    EXPECT_EQ(whole->lastNumber, kFrames);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("--from"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("before the capture's start"), std::string::npos) << notes[0];
    EXPECT_NE(notes[1].find("--to 9:00:00.00"), std::string::npos) << notes[1];
    EXPECT_NE(notes[1].find("past the capture's end"), std::string::npos) << notes[1];

    // Both past the end: the last frame alone.
    notes.clear();
    // Clamping both bounds to the end still leaves the last frame, and it still gives one note per
    // bound.
    const auto last = Select(capture, "1:00:00", "2:00:00", &notes, &error);
    ASSERT_TRUE(last) << error;
    EXPECT_EQ(last->firstNumber, kFrames);
    EXPECT_EQ(last->lastNumber, kFrames);
    EXPECT_EQ(notes.size(), 2u);
}

TEST(CaptureStretch, Refusals) {
    CNumberedCapture capture(kFrames, kLeading);
    // A third of a frame and half a frame after frame 3's end: both lie before frame 4's end, so
    // no frame's end falls between them.
    const std::string between = FormatIntoCapture(
        (static_cast<double>(capture.EndOf(3)) + FRAME_BYTES / 3.0) / LINE_BYTES_PER_SECOND);
    const std::string alsoBetween = FormatIntoCapture(
        (static_cast<double>(capture.EndOf(3)) + FRAME_BYTES / 2.0) / LINE_BYTES_PER_SECOND);
    // A recorded bound on a capture with no times file is refused on either side; "4" to "3" runs
    // backwards.
    const struct {
        std::string from;
        std::string to;
        const char* reason;
    } cases[] = {
        {"2026-12-15T03:12:02Z", "5", "has no times"},
        {"3", "2026-12-15 03:12:02", "has no times"},
        {"4", "3", "lies after"},
        {between, alsoBetween, "no frame"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> notes;
        std::string error;
        EXPECT_FALSE(Select(capture, c.from.c_str(), c.to.c_str(), &notes, &error)) << c.from;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::vector<std::string> notes;
    std::string error;
    // A capture that cannot be read is refused with a reason, even with empty times and only a
    // `to` bound.
    CFrameTimes none;
    StretchRequest request;
    request.to = Time("5");
    EXPECT_FALSE(SelectStretch(capture.Folder() + "/missing.cap", none, request, &notes, &error));
    EXPECT_FALSE(error.empty());
}

// The cut holds the stretch's frames and no other, and its times are the
// original's for the same frames, their ends counted from the cut's start.
TEST(CaptureCut, HoldsTheStretchWithItsTimes) {
    CNumberedCapture capture(kFrames, kLeading);
    capture.WriteTimes();
    std::vector<std::string> notes;
    std::string error;
    // 03:12:04 and 03:12:09 are the times of frames 5 and 10, which gives six frames.
    const auto stretch =
        Select(capture, "2026-12-15T03:12:04Z", "2026-12-15T03:12:09Z", &notes, &error);
    ASSERT_TRUE(stretch) << error;
    CFrameTimes times;
    ASSERT_FALSE(times.ReadFor(capture.Path()));
    const std::string out = capture.Folder() + "/cut.cap";
    CutResult result;
    ASSERT_TRUE(WriteCut(capture.Path(), times, *stretch, out, &result, &error)) << error;
    EXPECT_EQ(result.frames, 6);
    // The cut starts at frame 5's first byte, so it holds no leading bytes and is exactly six
    // frames long.
    EXPECT_EQ(result.bytes, 6LL * FRAME_BYTES);
    EXPECT_EQ(FrameNumbersIn(out), Numbers(5, 10));

    CFrameTimes cutTimes;
    ASSERT_FALSE(cutTimes.ReadFor(out)) << "the cut's times belong to it";
    EXPECT_EQ(cutTimes.Size(), 6u);
    // The cut's times are rebased: frame 5 ends one frame into the cut and frame 10 ends six
    // frames in, and each keeps its recorded time.
    EXPECT_EQ(cutTimes.At(FRAME_BYTES), "2026-12-15T03:12:04.000000Z");
    EXPECT_EQ(cutTimes.At(6LL * FRAME_BYTES), "2026-12-15T03:12:09.000000Z");

    // A second cut by the same name replaces nothing, and leaves nothing.
    const std::string before = ReadText(FrameTimesPath(out));
    const auto other = Select(capture, "0", "1", &notes, &error);
    ASSERT_TRUE(other);
    // Writing again to a taken name is refused, and the first cut and its times stay exactly as
    // they were.
    EXPECT_FALSE(WriteCut(capture.Path(), times, *other, out, &result, &error));
    EXPECT_NE(error.find("exists"), std::string::npos) << error;
    EXPECT_EQ(FrameNumbersIn(out), Numbers(5, 10));
    EXPECT_EQ(ReadText(FrameTimesPath(out)), before);
    // Nor when only the times file's name is taken.
    const std::string taken = capture.Folder() + "/taken.cap";
    // Only the times file's name is taken here; the refusal must create no cut and leave that
    // file's text alone.
    std::ofstream(FrameTimesPath(taken)) << "mine\n";
    EXPECT_FALSE(WriteCut(capture.Path(), times, *other, taken, &result, &error));
    EXPECT_FALSE(std::filesystem::exists(taken));
    EXPECT_EQ(ReadText(FrameTimesPath(taken)), "mine\n");
    // Five entries are expected: the capture and its times, the cut and its times, and the taken
    // times file. A temporary file left behind would raise the count.
    const auto left = std::distance(std::filesystem::directory_iterator(capture.Folder()),
                                    std::filesystem::directory_iterator());
    EXPECT_EQ(left, 5) << "the capture, the cut, their times and the taken name, no temporary";
}

TEST(CaptureCut, WithoutTimesWritesTheBytesAlone) {
    CNumberedCapture capture(kFrames, kLeading);
    std::vector<std::string> notes;
    std::string error;
    const auto stretch = Select(capture, capture.IntoCaptureOf(1).c_str(),
                                capture.IntoCaptureOf(2).c_str(), &notes, &error);
    ASSERT_TRUE(stretch) << error;
    CFrameTimes none;
    const std::string out = capture.Folder() + "/cut.cap";
    CutResult result;
    // With empty times no times file is written, and the stretch from frame 1's first byte leaves
    // the leading bytes out.
    ASSERT_TRUE(WriteCut(capture.Path(), none, *stretch, out, &result, &error)) << error;
    EXPECT_EQ(FrameNumbersIn(out), Numbers(1, 2));
    EXPECT_FALSE(std::filesystem::exists(FrameTimesPath(out)));
    EXPECT_EQ(std::filesystem::file_size(out), 2u * FRAME_BYTES) << "from the first sync word";
}

} // namespace
