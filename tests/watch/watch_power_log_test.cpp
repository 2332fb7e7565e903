// The log's files: rotation, compression, names never reused, and whole
// rows when the disk refuses more.
#include "watch/power_log.h"
#include "watch_support.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

IntervalRow Row(WallClock::time_point start, double level = 1.0) {
    IntervalRow row;
    row.start = start;
    row.spanKHz = 253.90625;
    row.samples = 3;
    row.levels.assign(1024, level);
    return row;
}

struct Notices {
    std::vector<std::pair<CPowerLog::Notice, std::string>> seen;
    CPowerLog::NoticeSink Sink() {
        return [this](CPowerLog::Notice notice, const std::string& text) {
            seen.emplace_back(notice, text);
        };
    }
};

} // namespace

TEST(PowerLog, FilesRotateOnUtcBoundariesAndAreCompressedWhenClosed) {
    struct Case {
        LogRotation rotation;
        bool compress;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {LogRotation::Hour,
         true,
         {"vantor-20261215-23.csv.gz", "vantor-20261216-00.csv.gz", "vantor-20261216-01.csv.gz"}},
        {LogRotation::Hour,
         false,
         {"vantor-20261215-23.csv", "vantor-20261216-00.csv", "vantor-20261216-01.csv"}},
        {LogRotation::Day, true, {"vantor-20261215-23.csv.gz", "vantor-20261216-00.csv.gz"}},
        {LogRotation::None, false, {"vantor-20261215-23.csv"}},
    };
    const std::vector<WallClock::time_point> starts = {
        Utc(2026, 12, 15, 23, 59, 40), Utc(2026, 12, 15, 23, 59, 50), Utc(2026, 12, 16, 0, 0, 0),
        Utc(2026, 12, 16, 1, 0, 0)};
    for (const Case& c : cases) {
        TempDir dir;
        Notices notices;
        {
            PowerLogOptions options;
            options.dir = dir.Path();
            options.rotation = c.rotation;
            options.compress = c.compress;
            CPowerLog log(options, notices.Sink());
            for (const auto start : starts)
                log.Write(Row(start));
            log.Close();
            EXPECT_EQ(log.RowsWritten(), 4);
        }
        EXPECT_EQ(dir.Names(), c.names);
        EXPECT_TRUE(notices.seen.empty());
        // Every row is in exactly one file, in order.
        std::string all;
        for (const std::string& name : c.names)
            all += ReadMaybeGz(dir / name);
        const auto lines = Lines(all);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].substr(0, 22), "2026-12-15, 23:59:40, ");
        EXPECT_EQ(lines[3].substr(0, 22), "2026-12-16, 01:00:00, ");
    }
}

TEST(PowerLog, AnExistingFileIsNeverReused) {
    TempDir dir;
    for (const std::string name : {"vantor-20261215-23.csv.gz", "vantor-20261215-23-2.csv"})
        std::ofstream(dir / name) << "kept\n";
    Notices notices;
    PowerLogOptions options;
    options.dir = dir.Path();
    CPowerLog log(options, notices.Sink());
    log.Write(Row(Utc(2026, 12, 15, 23, 10, 0)));
    log.Close();
    EXPECT_EQ(ReadText(dir / "vantor-20261215-23.csv.gz"), "kept\n");
    EXPECT_EQ(ReadText(dir / "vantor-20261215-23-2.csv"), "kept\n");
    EXPECT_EQ(Lines(ReadMaybeGz(dir / "vantor-20261215-23-3.csv.gz")).size(), 1u);
}

TEST(RowFile, AWriteThatFailsPartWayLeavesTheWholeRowsBefore) {
    TempDir dir;
    std::string error;
    auto file = CRowFile::Create(dir / "rows.csv", &error);
    ASSERT_TRUE(file) << error;
    const std::string row(1000, 'x');
    {
        FileSizeLimit limit(2500);
        EXPECT_TRUE(file->WriteRow(row + "\n", &error));
        EXPECT_TRUE(file->WriteRow(row + "\n", &error));
        EXPECT_FALSE(file->WriteRow(row + "\n", &error));
    }
    EXPECT_NE(error.find("rows.csv"), std::string::npos) << error;
    EXPECT_TRUE(file->Close(&error)) << error;
    EXPECT_EQ(ReadText(dir / "rows.csv"), row + "\n" + row + "\n");
    EXPECT_FALSE(CRowFile::Create(dir / "rows.csv", &error));
}

TEST(PowerLog, AFullDiskKeepsWholeRowsStopsOnceAndResumesIntoANewFile) {
    TempDir dir;
    Notices notices;
    PowerLogOptions options;
    options.dir = dir.Path();
    options.compress = false;
    CPowerLog log(options, notices.Sink());
    const auto t0 = Utc(2026, 12, 15, 23, 0, 0);

    log.Write(Row(t0, 1.0));
    const auto rowBytes = static_cast<rlim_t>(ReadText(dir / "vantor-20261215-23.csv").size());
    ASSERT_GT(rowBytes, 1000u);

    {
        // Half a row: each new file takes part of a row before the write fails.
        FileSizeLimit limit(rowBytes / 2);
        log.Write(Row(t0 + 10s, 2.0));
        log.Write(Row(t0 + 20s, 3.0));
    }

    EXPECT_TRUE(log.Stopped());
    EXPECT_EQ(log.RowsWaiting(), 2);
    // The first file kept its one whole row and was closed.
    EXPECT_EQ(ReadText(dir / "vantor-20261215-23.csv").size(), rowBytes);
    ASSERT_EQ(notices.seen.size(), 1u);
    EXPECT_EQ(notices.seen[0].first, CPowerLog::Notice::Stopped);
    EXPECT_NE(notices.seen[0].second.find("File too large"), std::string::npos)
        << notices.seen[0].second;

    log.Write(Row(t0 + 30s, 4.0));
    EXPECT_FALSE(log.Stopped());
    log.Close();
    ASSERT_EQ(notices.seen.size(), 2u);
    EXPECT_EQ(notices.seen[1].first, CPowerLog::Notice::Resumed);
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"vantor-20261215-23-2.csv", "vantor-20261215-23.csv"}));
    const auto resumed = Lines(ReadText(dir / "vantor-20261215-23-2.csv"));
    ASSERT_EQ(resumed.size(), 3u);
    EXPECT_EQ(resumed[0].substr(0, 20), "2026-12-15, 23:00:10");
    EXPECT_EQ(resumed[2].substr(0, 20), "2026-12-15, 23:00:30");
    EXPECT_EQ(log.RowsWritten(), 4);
}

TEST(PowerLog, RowsBeyondTheBoundAreCountedWhenTheLogResumes) {
    TempDir dir;
    Notices notices;
    PowerLogOptions options;
    options.dir = dir.Path() + "/not-yet";
    options.maxWaitingBytes = 3 * 8000;
    CPowerLog log(options, notices.Sink());
    const auto t0 = Utc(2026, 12, 15, 23, 0, 0);
    for (int i = 0; i < 6; ++i)
        log.Write(Row(t0 + i * 10s));
    EXPECT_TRUE(log.Stopped());
    EXPECT_EQ(log.RowsDropped(), 3);
    std::filesystem::create_directory(options.dir);
    log.Write(Row(t0 + 60s));
    log.Close();
    ASSERT_EQ(notices.seen.size(), 2u);
    // The row that resumed the log pushed one more out of the bound.
    EXPECT_NE(notices.seen[1].second.find("4 rows were lost"), std::string::npos)
        << notices.seen[1].second;
    const auto lines = Lines(ReadMaybeGz(options.dir + "/vantor-20261215-23.csv.gz"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 20), "2026-12-15, 23:00:40");
}
