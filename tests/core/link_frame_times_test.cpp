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
    std::string error;
    ASSERT_TRUE(read.Read(times.string(), &error)) << error;
    EXPECT_EQ(read.Size(), 2u);
    EXPECT_EQ(read.At(static_cast<long long>(lead.size()) + FRAME_BYTES),
              "2026-12-15T15:50:00.000000Z");
    EXPECT_EQ(read.At(static_cast<long long>(bEnd)), "2026-12-15T15:50:00.500000Z");
    EXPECT_EQ(read.At(FRAME_BYTES), "") << "no frame ends there";
}

TEST(FrameTimes, ReadRefusesWhatIsNotAFrameEndAndATime) {
    TempFolder folder;
    std::string error;
    CFrameTimes times;
    EXPECT_TRUE(times.Read((folder.path / "missing").string(), &error))
        << "a capture without times is no error";
    EXPECT_TRUE(times.Empty());

    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"# comment\n\n6147 2026-12-15T15:50:00.123456Z\n", true},
        {"6147 2026-12-15T15:50:00Z\n", true},
        {"6147 2026-12-15 15:50:00Z\n", false},
        {"6147 2026-12-15T15:50:00.123456\n", false},
        {"6147 2026-12-15T15:50:00.Z\n", false},
        {"6147x 2026-12-15T15:50:00Z\n", false},
        {"-1 2026-12-15T15:50:00Z\n", false},
        {"6147\n", false},
        {"99999999999999999999 2026-12-15T15:50:00Z\n", false},
    };
    for (const auto& c : cases) {
        const fs::path path = folder.path / "t";
        WriteText(path, c.text);
        error.clear();
        EXPECT_EQ(times.Read(path.string(), &error), c.ok) << c.text;
        EXPECT_EQ(error.empty(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_NE(error.find("line"), std::string::npos) << error;
            EXPECT_TRUE(times.Empty()) << "a bad file gives no times at all";
        }
    }
    EXPECT_FALSE(times.Read(folder.path.string(), &error)) << "a folder is no times file";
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
    std::string error;
    ASSERT_TRUE(read.Read(FrameTimesPath(capture), &error)) << error;
    EXPECT_EQ(read.At(FRAME_BYTES), "1970-01-01T00:00:00.000000Z");

    CFrameTimesWriter again(capture);
    EXPECT_FALSE(again.HasFile());
    const Bytes b = Frame(4);
    again.Append(b.data(), static_cast<int>(b.size()), At(1));
    EXPECT_EQ(again.Stop(), nullptr);
    ASSERT_TRUE(read.Read(FrameTimesPath(capture), &error));
    EXPECT_EQ(read.At(FRAME_BYTES), "1970-01-01T00:00:00.000000Z") << "the first file stays";
}

} // namespace
