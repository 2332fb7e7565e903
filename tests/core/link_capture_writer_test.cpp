#include "link/capture_writer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <poll.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> RandomBytes(std::size_t n, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::vector<unsigned char> bytes(n);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

std::vector<unsigned char> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Appends in uneven pieces, as ticks deliver them.
bool AppendInPieces(CCaptureWriter& writer, const std::vector<unsigned char>& bytes) {
    std::size_t done = 0;
    for (int piece = 1; done < bytes.size(); piece = piece * 7 % 4001 + 1) {
        const std::size_t n = std::min<std::size_t>(piece, bytes.size() - done);
        if (!writer.Append(bytes.data() + done, static_cast<int>(n)))
            return false;
        done += n;
    }
    return true;
}

// Waits, bounded and generously, for something the writer's thread does.
template <typename Condition> bool Eventually(Condition condition) {
    for (int i = 0; i < 2000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class CaptureWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/vantor-writer-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        m_dir = name;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
};

TEST_F(CaptureWriterTest, KeepsEveryByteInOrder) {
    const fs::path path = m_dir / "a.cap";
    std::string error;
    auto writer = CCaptureWriter::Create(path, &error);
    ASSERT_TRUE(writer) << error;
    const auto bytes = RandomBytes(300000);
    ASSERT_TRUE(AppendInPieces(*writer, bytes));
    EXPECT_EQ(writer->BytesRecorded(), static_cast<long long>(bytes.size()));
    writer->Finish();
    EXPECT_TRUE(writer->IsClosed());
    EXPECT_EQ(writer->BytesWritten(), static_cast<long long>(bytes.size()));
    EXPECT_EQ(writer->Failure(), "");
    EXPECT_EQ(FileBytes(path), bytes);
    // A stopped recording takes nothing more.
    const unsigned char more[3] = {1, 2, 3};
    EXPECT_FALSE(writer->Append(more, 3));
    EXPECT_EQ(FileBytes(path), bytes);
}

TEST_F(CaptureWriterTest, WritesWaitingBytesWithoutBeingStopped) {
    const fs::path path = m_dir / "flush.cap";
    std::string error;
    auto writer = CCaptureWriter::Create(path, &error);
    ASSERT_TRUE(writer) << error;
    // Far less than a write chunk: only the flush interval moves it.
    const auto bytes = RandomBytes(100);
    ASSERT_TRUE(writer->Append(bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_TRUE(Eventually([&] { return FileBytes(path) == bytes; }));
    EXPECT_TRUE(writer->IsRecording());
}

TEST_F(CaptureWriterTest, NeverOpensAnExistingName) {
    const fs::path existing = m_dir / "existing.cap";
    std::ofstream(existing) << "keep me";
    const fs::path link = m_dir / "link.cap";
    fs::create_symlink(existing, link);
    const fs::path dangling = m_dir / "dangling.cap";
    fs::create_symlink(m_dir / "not-yet", dangling);
    const struct {
        fs::path path;
        const char* reason;
    } cases[] = {
        {existing, "File exists"},
        {link, "File exists"},
        {dangling, "File exists"},
        {m_dir / "no-such-folder" / "x.cap", "No such file or directory"},
        {existing / "x.cap", "Not a directory"},
    };
    for (const auto& c : cases) {
        // Asked beforehand, without creating anything, the same answer.
        std::string told;
        EXPECT_FALSE(CCaptureWriter::MayCreate(c.path, &told)) << c.path;
        std::string error;
        EXPECT_FALSE(CCaptureWriter::Create(c.path, &error)) << c.path;
        EXPECT_NE(error.find("cannot create " + c.path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(told, error);
    }
    std::string error;
    EXPECT_TRUE(CCaptureWriter::MayCreate(m_dir / "new.cap", &error)) << error;
    EXPECT_FALSE(fs::exists(m_dir / "new.cap")) << "asking makes no file";
    std::ifstream in(existing);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep me");
    EXPECT_FALSE(fs::exists(m_dir / "not-yet"));
}

TEST_F(CaptureWriterTest, FullDeviceEndsTheRecordingWithTheReason) {
    const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto writer = CCaptureWriter::Adopt(fd, "/dev/full");
    const auto bytes = RandomBytes(1000);
    ASSERT_TRUE(writer->Append(bytes.data(), static_cast<int>(bytes.size())));
    ASSERT_TRUE(Eventually([&] { return !writer->IsRecording(); }));
    EXPECT_EQ(writer->Failure(), "cannot write /dev/full: No space left on device");
    EXPECT_EQ(CauseOf(writer->FailureReason()), FailureCause::DiskFull);
    EXPECT_EQ(writer->FailureReason().subject, "/dev/full");
    EXPECT_FALSE(writer->Append(bytes.data(), 10));
    writer->Finish();
    EXPECT_EQ(writer->BytesWritten(), 0);
}

// A file size limit stands in for a disk that fills up part-way: the write
// that crosses it is short, the next one fails.
TEST_F(CaptureWriterTest, WriteErrorKeepsTheBytesWrittenBeforeIt) {
    const fs::path path = m_dir / "limited.cap";
    constexpr long long kLimit = 50000;
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = kLimit;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    std::string error;
    auto writer = CCaptureWriter::Create(path, &error);
    const auto bytes = RandomBytes(200000);
    bool taken = writer && AppendInPieces(*writer, bytes);
    if (writer) {
        Eventually([&] { return !writer->IsRecording(); });
        writer->Finish();
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(writer) << error;
    (void)taken; // the failure may come before or after the last append
    EXPECT_EQ(writer->Failure(), "cannot write " + path.string() + ": File too large");
    EXPECT_EQ(writer->BytesWritten(), kLimit);
    const std::vector<unsigned char> expected(bytes.begin(), bytes.begin() + kLimit);
    EXPECT_EQ(FileBytes(path), expected);
}

TEST_F(CaptureWriterTest, RemovedFileEndsTheRecording) {
    const fs::path folder = m_dir / "captures";
    fs::create_directory(folder);
    const fs::path path = folder / "gone.cap";
    std::string error;
    auto writer = CCaptureWriter::Create(path, &error);
    ASSERT_TRUE(writer) << error;
    const auto bytes = RandomBytes(100);
    ASSERT_TRUE(writer->Append(bytes.data(), 50));
    ASSERT_TRUE(Eventually([&] { return writer->BytesWritten() == 50; }));
    fs::remove_all(folder);
    ASSERT_TRUE(writer->Append(bytes.data() + 50, 50));
    ASSERT_TRUE(Eventually([&] { return !writer->IsRecording(); }));
    EXPECT_EQ(writer->Failure(), path.string() + " was removed while recording");
    EXPECT_EQ(CauseOf(writer->FailureReason()), FailureCause::Removed);
}

// The writer's thread is stuck on a pipe nobody reads, as on a disk that
// stopped answering: appending still returns at once, and once too much is
// waiting the recording ends rather than leave a hole in the capture.
TEST_F(CaptureWriterTest, StalledDiskNeverHoldsUpAppendAndEndsWithAWholePrefix) {
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    CCaptureWriter::Limits limits;
    limits.maxPendingBytes = 256 << 10;
    auto writer = CCaptureWriter::Adopt(pipeEnds[1], "the pipe", limits);
    const auto bytes = RandomBytes(4 << 20);
    EXPECT_FALSE(AppendInPieces(*writer, bytes));
    EXPECT_NE(writer->Failure().find("the disk did not keep up"), std::string::npos)
        << writer->Failure();
    const long long recorded = writer->BytesRecorded();
    EXPECT_LT(recorded, static_cast<long long>(bytes.size()));

    // Draining the pipe lets the writer finish what it had taken and close
    // its end; a writer that never does leaves the drain short after the
    // deadline instead of hanging the test.
    std::vector<unsigned char> drained;
    unsigned char buffer[65536];
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pollfd readable{pipeEnds[0], POLLIN, 0};
    while (std::chrono::steady_clock::now() < giveUp && poll(&readable, 1, 100) >= 0) {
        if (!(readable.revents & (POLLIN | POLLHUP)))
            continue;
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        drained.insert(drained.end(), buffer, buffer + n);
    }
    close(pipeEnds[0]);
    writer->Finish();
    EXPECT_EQ(static_cast<long long>(drained.size()), recorded);
    EXPECT_EQ(writer->BytesWritten(), recorded);
    EXPECT_TRUE(std::equal(drained.begin(), drained.end(), bytes.begin()));
}

} // namespace
