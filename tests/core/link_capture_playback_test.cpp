#include "link/capture_playback.h"

#include "link/wireformat.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr long long kMs = 1000000;

class CapturePlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/vantor-playback-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        m_dir = name;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // A capture whose byte i is i * 31 + 7, so any slip shows.
    fs::path MakeCapture(std::size_t size, const char* name = "c.cap") {
        m_bytes.resize(size);
        for (std::size_t i = 0; i < size; ++i)
            m_bytes[i] = static_cast<unsigned char>(i * 31 + 7);
        const fs::path path = m_dir / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(m_bytes.data()),
                  static_cast<std::streamsize>(size));
        return path;
    }

    // Reads what is queued, in reads of at most `chunk` bytes, as a tick would.
    std::vector<unsigned char> Drain(CCapturePlayback& playback, int chunk = 10000) {
        std::vector<unsigned char> got;
        std::vector<unsigned char> buffer(static_cast<std::size_t>(chunk));
        for (int n = playback.BytesQueued(); n > 0; n = playback.BytesQueued()) {
            const int r = playback.Read(buffer.data(), std::min(n, chunk));
            if (r <= 0)
                break;
            got.insert(got.end(), buffer.begin(), buffer.begin() + r);
        }
        return got;
    }

    CCapturePlayback::Clock Clock() {
        return [this] { return m_now; };
    }

    fs::path m_dir;
    std::vector<unsigned char> m_bytes;
    long long m_now = 1000 * kMs;
};

TEST_F(CapturePlaybackTest, HandsOutTheLineRateTimesTheSpeed) {
    const struct {
        double speed;
        long long bytesAfterOneSecond;
    } cases[] = {
        {0.1, 2304},
        {1.0, 23040},
        {4.5, 103680},
        {1000.0, 23040000},
    };
    const fs::path path = MakeCapture(100000);
    for (const auto& c : cases) {
        CCapturePlayback playback(Clock());
        std::string error;
        ASSERT_TRUE(playback.Open(path, c.speed, true, &error)) << error;
        long long total = 0;
        for (int tick = 1; tick <= 100; ++tick) {
            m_now += 10 * kMs;
            const auto got = Drain(playback);
            total += static_cast<long long>(got.size());
            // Never ahead of the clock.
            EXPECT_LE(total, static_cast<long long>(
                                 std::floor(LINE_BYTES_PER_SECOND * c.speed * tick / 100.0 + 1e-6)))
                << c.speed;
        }
        EXPECT_EQ(total, c.bytesAfterOneSecond) << c.speed;
    }
}

TEST_F(CapturePlaybackTest, DeliversTheFileInOrderAndThenEnds) {
    const fs::path path = MakeCapture(30000);
    CCapturePlayback playback(Clock());
    std::string error;
    ASSERT_TRUE(playback.Open(path, 1.0, false, &error)) << error;
    std::vector<unsigned char> got;
    for (int tick = 0; tick < 200 && playback.Failure().empty(); ++tick) {
        m_now += 10 * kMs;
        // Small reads: what is queued but not read waits for the next one.
        const auto piece = Drain(playback, 97);
        got.insert(got.end(), piece.begin(), piece.end());
        if (got.size() < m_bytes.size()) {
            EXPECT_EQ(playback.Failure(), "");
        }
    }
    EXPECT_EQ(got, m_bytes);
    EXPECT_TRUE(playback.Ended());
    EXPECT_EQ(playback.Failure(), "the capture ended");
    m_now += 1000 * kMs;
    EXPECT_EQ(playback.BytesQueued(), 0);
    unsigned char byte = 0;
    EXPECT_EQ(playback.Read(&byte, 1), 0);
}

TEST_F(CapturePlaybackTest, LoopStartsEachPassAtTheFirstByte) {
    const fs::path path = MakeCapture(1000);
    CCapturePlayback playback(Clock());
    std::string error;
    ASSERT_TRUE(playback.Open(path, 1.0, true, &error)) << error;
    m_now += 1000 * kMs; // 23040 bytes: 23 passes and a bit
    std::vector<unsigned char> buffer(4096);
    long long total = 0;
    for (int n = playback.BytesQueued(); n > 0; n = playback.BytesQueued()) {
        const int r = playback.Read(buffer.data(), std::min<int>(n, 4096));
        ASSERT_GT(r, 0);
        // No read crosses the end, and each pass begins at byte 0.
        const long long offset = total % 1000;
        ASSERT_LE(offset + r, 1000);
        EXPECT_EQ(playback.Pass(), total / 1000);
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + r, m_bytes.begin() + offset));
        total += r;
    }
    EXPECT_EQ(total, 23040);
    EXPECT_EQ(playback.Failure(), "");
    EXPECT_FALSE(playback.Ended());
}

TEST_F(CapturePlaybackTest, PauseStopsTheClock) {
    const fs::path path = MakeCapture(100000);
    CCapturePlayback playback(Clock());
    std::string error;
    ASSERT_TRUE(playback.Open(path, 2.0, false, &error)) << error;
    m_now += 250 * kMs;
    EXPECT_EQ(Drain(playback).size(), 11520u);
    m_now += 100 * kMs;
    playback.Pause();
    EXPECT_TRUE(playback.IsPaused());
    // What was due at the pause waits; nothing more comes while paused.
    m_now += 5000 * kMs;
    EXPECT_EQ(playback.BytesQueued(), 0);
    unsigned char byte = 0;
    EXPECT_EQ(playback.Read(&byte, 1), 0);
    playback.Resume();
    m_now += 150 * kMs;
    const auto rest = Drain(playback);
    EXPECT_EQ(rest.size(), 4608u + 6912u);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), m_bytes.begin() + 11520));
}

TEST_F(CapturePlaybackTest, StalledReaderFindsOneSecondOfTheStreamWaiting) {
    const struct {
        double speed;
        long long oneSecond;
        long long halfSecond;
    } cases[] = {
        {0.1, 2304, 1152},
        {1.0, 23040, 11520},
        {4.5, 103680, 51840},
        {1000.0, 23040000, 11520000},
    };
    const fs::path path = MakeCapture(1 << 20);
    for (const auto& c : cases) {
        CCapturePlayback playback(Clock());
        std::string error;
        ASSERT_TRUE(playback.Open(path, c.speed, true, &error)) << error;
        m_now += 30000 * kMs;
        EXPECT_EQ(playback.BytesQueued(), c.oneSecond) << c.speed;
        EXPECT_EQ(static_cast<long long>(Drain(playback, 1 << 20).size()), c.oneSecond) << c.speed;
        // From there on the pace is the line rate times the speed again.
        m_now += 500 * kMs;
        EXPECT_EQ(playback.BytesQueued(), c.halfSecond) << c.speed;
    }
}

TEST_F(CapturePlaybackTest, KeepsThePaceWhenTheClockHasRunForDaysAtTheHighestSpeed) {
    // 1000 times the line rate: 230400 bytes every 10 ms. Nanoseconds times
    // bytes per second leave a 64-bit integer's range within minutes at this
    // speed; whatever the arithmetic, a reader who comes back after days
    // finds one second waiting, then the same pace as at the start.
    constexpr long long kDay = 86400000 * kMs;
    constexpr int kSize = 1 << 20;
    const fs::path path = MakeCapture(kSize);
    std::vector<unsigned char> buffer(kSize);
    for (const long long start : {0LL, 40 * kDay}) { // a machine up for weeks
        m_now = start;
        CCapturePlayback playback(Clock());
        std::string error;
        ASSERT_TRUE(playback.Open(path, 1000.0, true, &error)) << error;
        long long total = 0;
        for (const long long away : {kDay / 24, 300 * kDay}) {
            const long long hours = away / (kDay / 24);
            m_now += away;
            EXPECT_EQ(playback.BytesQueued(), 23040000) << hours << " hours";
            for (int n = playback.BytesQueued(); n > 0; n = playback.BytesQueued()) {
                const int r = playback.Read(buffer.data(), std::min(n, kSize));
                ASSERT_GT(r, 0);
                total += r;
            }
            long long paced = 0;
            for (int tick = 0; tick < 20; ++tick) {
                m_now += 10 * kMs;
                const auto got = Drain(playback, kSize);
                // A byte early or late at most, from rounding.
                EXPECT_NEAR(static_cast<double>(got.size()), 230400.0, 1.0) << hours << " hours";
                // Still the file's bytes in order, passes starting at its first.
                const long long offset = total % kSize;
                for (std::size_t i = 0; i < got.size(); i += 997) {
                    ASSERT_EQ(got[i], m_bytes[static_cast<std::size_t>((offset + i) % kSize)])
                        << hours << " hours";
                }
                total += static_cast<long long>(got.size());
                paced += static_cast<long long>(got.size());
            }
            EXPECT_NEAR(static_cast<double>(paced), 20 * 230400.0, 1.0) << hours << " hours";
        }
        EXPECT_EQ(playback.Failure(), "");
    }
}

TEST_F(CapturePlaybackTest, UnplayableCapturesFailAtOpenWithTheReason) {
    const fs::path good = MakeCapture(10, "good.cap");
    std::ofstream(m_dir / "empty.cap").close();
    fs::create_directory(m_dir / "folder.cap");
    const struct {
        fs::path path;
        double speed;
        std::string reason;
    } cases[] = {
        {m_dir / "missing.cap", 1.0,
         "cannot open " + (m_dir / "missing.cap").string() + ": No such file or directory"},
        {m_dir / "empty.cap", 1.0, (m_dir / "empty.cap").string() + " is empty"},
        {m_dir / "folder.cap", 1.0,
         (m_dir / "folder.cap").string() + " is not a capture file (not a regular file)"},
        {good, 0.05, "the playback speed must be from 0.1 to 1000 times the line rate"},
        {good, 1000.5, "the playback speed must be from 0.1 to 1000 times the line rate"},
        {good, std::nan(""), "the playback speed must be from 0.1 to 1000 times the line rate"},
    };
    for (const auto& c : cases) {
        CCapturePlayback playback(Clock());
        std::string error;
        EXPECT_FALSE(playback.Open(c.path, c.speed, false, &error)) << c.path;
        EXPECT_EQ(error, c.reason);
        EXPECT_FALSE(playback.IsOpen());
        EXPECT_EQ(playback.BytesQueued(), 0);
    }
}

} // namespace

namespace {

// A seek plays on from its byte at the pace from there, and ends at the
// file's end; a stretch plays its bytes alone, and a loop starts each pass
// at its first byte.
TEST_F(CapturePlaybackTest, SeeksAndStretchesPlayExactlyTheirBytes) {
    const fs::path path = MakeCapture(30000);
    const auto bytes = [this](long long from, long long to) {
        return std::vector<unsigned char>(m_bytes.begin() + from, m_bytes.begin() + to);
    };
    CCapturePlayback playback(Clock());
    std::string error;
    ASSERT_TRUE(playback.Open(path, 1.0, false, &error)) << error;
    m_now += 100 * kMs;
    ASSERT_EQ(Drain(playback).size(), 2304u);
    ASSERT_TRUE(playback.SeekTo(29000));
    EXPECT_EQ(playback.BytesQueued(), 0);
    m_now += 1000 * kMs;
    EXPECT_EQ(Drain(playback), bytes(29000, 30000));
    EXPECT_TRUE(playback.Ended());
    // From the end, a seek plays again.
    ASSERT_TRUE(playback.SeekTo(100));
    EXPECT_FALSE(playback.Ended());
    EXPECT_EQ(playback.Failure(), "");
    m_now += 10 * kMs;
    EXPECT_EQ(Drain(playback), bytes(100, 330));
    unsigned char at[4] = {};
    EXPECT_EQ(playback.ReadAt(5000, at, 4), 4);
    EXPECT_TRUE(std::equal(at, at + 4, m_bytes.begin() + 5000));

    ASSERT_TRUE(playback.SetStretch(1000, 1500));
    m_now += 1000 * kMs;
    EXPECT_EQ(Drain(playback), bytes(1000, 1500));
    EXPECT_TRUE(playback.Ended());
    EXPECT_FALSE(playback.SetStretch(1000, 30001));
    // A seek out of the stretch plays on to the file's end.
    ASSERT_TRUE(playback.SeekTo(29500));
    m_now += 1000 * kMs;
    EXPECT_EQ(Drain(playback), bytes(29500, 30000));

    CCapturePlayback looping(Clock());
    ASSERT_TRUE(looping.Open(path, 1.0, true, &error)) << error;
    ASSERT_TRUE(looping.SetStretch(1000, 1500));
    m_now += 100 * kMs; // 2304 bytes: four passes and a bit
    std::vector<unsigned char> expected;
    for (int pass = 0; pass < 5; ++pass) {
        const auto stretch = bytes(1000, 1500);
        expected.insert(expected.end(), stretch.begin(), stretch.end());
    }
    expected.resize(2304);
    EXPECT_EQ(Drain(looping), expected);
    EXPECT_EQ(looping.Pass(), 4);
}

} // namespace
