// When each frame of a recording arrived: the times written while recording
// and read back by where each frame ends.
#include "link/frame_times.h"
#include "link/frame_times_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;
using std::chrono::microseconds;

Bytes Frame(double value, bool narrow = false) {
    SampleBlock block{};
    block.re[0] = value;
    Bytes frame(FRAME_BYTES);
    EncodeFrame(block, narrow, frame.data());
    return frame;
}

WallClock::time_point At(long long micros) {
    return WallClock::time_point(
        std::chrono::duration_cast<WallClock::duration>(microseconds(micros)));
}

struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "vantor-times-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

TEST(FrameTimes, FormatsUtcWithMicroseconds) {
    const struct {
        long long micros;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000000Z"},
        {1797349800123456LL, "2026-12-15T15:50:00.123456Z"},
        {-1500000, "1969-12-31T23:59:58.500000Z"},
        {951782400000001LL, "2000-02-29T00:00:00.000001Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatUtc(At(c.micros)), c.text) << c.micros;
}

// The log follows the bytes as a later reader of the capture does: a frame
// is timed when its last byte arrives, keyed by where it ends, whatever the
// pieces; bytes before the first sync word and a frame cut off belong to no
// line.
TEST(FrameTimes, LogWrittenWhileRecordingReadsBackByFrameEnd) {
    const Bytes lead{0x41, 0x0D};
    const Bytes a = Frame(1);
    const Bytes b = Frame(2, true);
    Bytes stream = lead;
    stream.insert(stream.end(), a.begin(), a.end());
    stream.insert(stream.end(), b.begin(), b.end());
    stream.insert(stream.end(), a.begin(), a.begin() + 100);
    // Pieces: everything to the middle of b at t1, one byte short of b's end
    // at t2, b's last byte and the start of a cut frame at t3.
    const std::size_t bEnd = lead.size() + 2 * FRAME_BYTES;
    const std::size_t cuts[] = {lead.size() + FRAME_BYTES + 3000, bEnd - 1, stream.size()};
    const long long when[] = {1797349800000000LL, 1797349800250000LL, 1797349800500000LL};

    TempFolder folder;
    const fs::path times = folder.path / "times";
    {
        std::ofstream out(times);
        CFrameTimesLog log([&](const std::string& text) { out << text; });
        std::size_t done = 0;
        for (int i = 0; i < 3; ++i) {
            log.Append(stream.data() + done, static_cast<int>(cuts[i] - done), At(when[i]));
            done = cuts[i];
        }
    }
    CFrameTimes read;
    const TimesProblem problem = read.Read(times.string());
    ASSERT_FALSE(problem) << DescribeTimesProblem(problem);
    EXPECT_EQ(read.Size(), 2u);
    EXPECT_EQ(read.At(static_cast<long long>(lead.size()) + FRAME_BYTES),
              "2026-12-15T15:50:00.000000Z");
    EXPECT_EQ(read.At(static_cast<long long>(bEnd)), "2026-12-15T15:50:00.500000Z");
    EXPECT_EQ(read.At(FRAME_BYTES), "") << "no frame ends there";
}

// A times file on its own: each line a frame end and a time, the ends rising
// and the times never going back; anything else refuses the whole file,
// naming the line.
TEST(FrameTimes, ReadRefusesALineOutOfShapeOrOrder) {
    const std::string t = " 2026-12-15T15:50:00";
    const struct {
        std::string text;
        TimesProblem::Kind kind;
        long line;
        long earlierLine;
    } cases[] = {
        {"# comment\n\n6147" + t + ".123456Z\n", TimesProblem::None, 0, 0},
        {"6147" + t + "Z\r\n12294" + t + ".5Z\r\n", TimesProblem::None, 0, 0},
        {"6147" + t + "Z\n12294" + t + "Z\n", TimesProblem::None, 0, 0},
        {"6147" + t + ".5Z\n12294" + t + ".50001Z\n", TimesProblem::None, 0, 0},
        {"6147 2026-12-15 15:50:00Z\n", TimesProblem::NotATime, 1, 0},
        {"6147" + t + ".123456\n", TimesProblem::NotATime, 1, 0},
        {"6147" + t + ".Z\n", TimesProblem::NotATime, 1, 0},
        {"6147x" + t + "Z\n", TimesProblem::NotATime, 1, 0},
        {"-1" + t + "Z\n", TimesProblem::NotATime, 1, 0},
        {"6147\n", TimesProblem::NotATime, 1, 0},
        {"99999999999999999999" + t + "Z\n", TimesProblem::NotATime, 1, 0},
        {"6147" + t + "Z\n\n6147" + t + ".1Z\n", TimesProblem::RepeatedEnd, 3, 1},
        {"# x\n12294" + t + "Z\n6147" + t + "Z\n", TimesProblem::EndBackwards, 3, 2},
        {"6147" + t + ".5Z\n12294" + t + ".45Z\n", TimesProblem::TimeBackwards, 2, 1},
        {"6147 2026-12-16T00:00:00Z\n12294" + t + "Z\n", TimesProblem::TimeBackwards, 2, 1},
    };
    TempFolder folder;
    const fs::path path = folder.path / "t";
    for (const auto& c : cases) {
        WriteText(path, c.text);
        CFrameTimes times;
        const TimesProblem problem = times.Read(path.string());
        EXPECT_EQ(problem.kind, c.kind) << c.text << DescribeTimesProblem(problem);
        EXPECT_EQ(problem.line, c.line) << c.text;
        if (c.earlierLine != 0) {
            EXPECT_EQ(problem.earlierLine, c.earlierLine) << c.text;
        }
        EXPECT_EQ(times.Empty(), c.kind != TimesProblem::None) << "a refused file gives no times";
    }

    CFrameTimes times;
    EXPECT_FALSE(times.Read((folder.path / "missing").string()))
        << "a capture without times is no problem";
    EXPECT_TRUE(times.Empty());
    const TimesProblem folderProblem = times.Read(folder.path.string());
    EXPECT_EQ(folderProblem.kind, TimesProblem::Unreadable);
    EXPECT_EQ(DescribeTimesProblem(folderProblem),
              "cannot read " + folder.path.string() + ": Is a directory");
}

// Beside a capture: the times are kept only when every end is one where a
// reader of the capture completes a frame. The capture: two bytes of noise,
// three frames, and a frame cut off by the end.
TEST(FrameTimes, ReadForACaptureRefusesTimesThatDoNotBelongToIt) {
    TempFolder folder;
    const std::string capture = (folder.path / "rec.cap").string();
    Bytes bytes{0x41, 0x0D};
    for (double value : {1.0, 2.0, 3.0}) {
        const Bytes frame = Frame(value);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    const Bytes cut = Frame(4);
    bytes.insert(bytes.end(), cut.begin(), cut.begin() + 100);
    std::ofstream(capture, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    const long long end1 = 2 + FRAME_BYTES;
    const long long end2 = end1 + FRAME_BYTES;
    const long long end3 = end2 + FRAME_BYTES;
    const long long size = static_cast<long long>(bytes.size());
    const auto line = [](long long end, const char* seconds) {
        return std::to_string(end) + " 2026-12-15T15:50:" + seconds + "Z\n";
    };

    const struct {
        const char* name;
        std::string text;
        TimesProblem::Kind kind;
        long line;
        long long end;
    } cases[] = {
        {"every frame", "# h\n" + line(end1, "01") + line(end2, "02") + line(end3, "03"),
         TimesProblem::None, 0, 0},
        {"some frames", line(end1, "01") + line(end3, "03"), TimesProblem::None, 0, 0},
        {"only the heading", "# h\n", TimesProblem::None, 0, 0},
        {"another recording's, begun two bytes later",
         "# h\n" + line(end1 - 2, "01") + line(end2 - 2, "02"), TimesProblem::NotAFrameEnd, 2,
         end1 - 2},
        {"a byte off in the middle", line(end1, "01") + line(end2 + 1, "02"),
         TimesProblem::NotAFrameEnd, 2, end2 + 1},
        {"the cut frame's would-be end", line(end3, "03") + line(end3 + FRAME_BYTES, "04"),
         TimesProblem::PastTheEnd, 2, end3 + FRAME_BYTES},
        {"the capture's last byte", line(end3, "03") + line(size, "04"), TimesProblem::NotAFrameEnd,
         2, size},
    };
    for (const auto& c : cases) {
        WriteText(FrameTimesPath(capture), c.text);
        CFrameTimes times;
        const TimesProblem problem = times.ReadFor(capture);
        EXPECT_EQ(problem.kind, c.kind) << c.name << ": " << DescribeTimesProblem(problem);
        EXPECT_EQ(problem.line, c.line) << c.name;
        EXPECT_EQ(problem.end, c.end) << c.name;
        EXPECT_EQ(times.Empty(), c.kind != TimesProblem::None || c.text == "# h\n") << c.name;
    }

    WriteText(FrameTimesPath(capture), line(end1, "01") + line(end2, "02.5"));
    CFrameTimes times;
    ASSERT_FALSE(times.ReadFor(capture));
    EXPECT_EQ(times.At(end2), "2026-12-15T15:50:02.5Z");
    EXPECT_EQ(times.At(end3), "") << "a frame the file leaves out has no time";

    // The one line the jobs and the window give.
    WriteText(FrameTimesPath(capture), line(end1, "01") + line(end2 + 1, "02"));
    EXPECT_EQ(DescribeTimesProblem(times.ReadFor(capture)),
              FrameTimesPath(capture) + " line 2: no frame of the capture ends at byte " +
                  std::to_string(end2 + 1));
    WriteText(FrameTimesPath(capture), line(size + 1, "01"));
    EXPECT_EQ(DescribeTimesProblem(times.ReadFor(capture)),
              FrameTimesPath(capture) + " line 1: frame end " + std::to_string(size + 1) +
                  " lies past the capture's end (" + std::to_string(size) + " bytes)");

    // A capture that is no regular file, or is not there, has no times:
    // its reader says what is wrong with it.
    const std::string pipe = (folder.path / "pipe.cap").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    WriteText(FrameTimesPath(pipe), line(end1, "01"));
    EXPECT_FALSE(times.ReadFor(pipe));
    EXPECT_TRUE(times.Empty());
    WriteText(FrameTimesPath((folder.path / "gone.cap").string()), line(end1, "01"));
    EXPECT_FALSE(times.ReadFor((folder.path / "gone.cap").string()));
    EXPECT_TRUE(times.Empty());
}

// Beside a capture, through a writer of its own; an existing times file is
// never replaced, and then the recording simply has none.
TEST(FrameTimes, WriterBesideTheCaptureNeverReplacesAFile) {
    TempFolder folder;
    const std::string capture = (folder.path / "rec.cap").string();
    {
        CFrameTimesWriter writer(capture);
        ASSERT_TRUE(writer.HasFile());
        const Bytes a = Frame(3);
        writer.Append(a.data(), static_cast<int>(a.size()), At(0));
        std::unique_ptr<CCaptureWriter> finishing = writer.Stop();
        ASSERT_NE(finishing, nullptr);
        finishing->Finish();
    }
    CFrameTimes read;
    ASSERT_FALSE(read.Read(FrameTimesPath(capture)));
    EXPECT_EQ(read.At(FRAME_BYTES), "1970-01-01T00:00:00.000000Z");

    CFrameTimesWriter again(capture);
    EXPECT_FALSE(again.HasFile());
    const Bytes b = Frame(4);
    again.Append(b.data(), static_cast<int>(b.size()), At(1));
    EXPECT_EQ(again.Stop(), nullptr);
    ASSERT_FALSE(read.Read(FrameTimesPath(capture)));
    EXPECT_EQ(read.At(FRAME_BYTES), "1970-01-01T00:00:00.000000Z") << "the first file stays";
}

} // namespace
