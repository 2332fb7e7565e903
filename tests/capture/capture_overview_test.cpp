#include "capture/capture_overview.h"
#include "capture/overview_job.h"
#include "numbered_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <png.h>

namespace {

constexpr int kBins = 1024;

WallClock::time_point At(int seconds) {
    return WallClock::time_point(std::chrono::seconds(kFirstRecorded + seconds));
}

// Levels flat at `floor` but one bin at `peak`.
std::vector<double> Levels(int bin, double peak, double floor = -200.0) {
    std::vector<double> levels(kBins, floor);
    levels[static_cast<std::size_t>(bin)] = peak;
    return levels;
}

// Each row holds its stretch's largest level per bin, is timed by its
// stretch's first frame, and spans the frames' band.
TEST(CaptureOverview, EachRowTheLargestLevelOfItsStretch) {
    // Ten frames in four rows: three frames a row, the last row one.
    CCaptureOverview overview(10, 4, 433.92e6);
    EXPECT_EQ(overview.FramesPerRow(), 3);
    for (int k = 1; k <= 10; ++k)
        overview.Add(k, Levels(100 + k, -10.0 * k), SPAN_WIDE_KHZ, At(k));
    const std::vector<PowerCsvRow> rows = overview.Rows();
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int first = static_cast<int>(r) * 3 + 1;
        EXPECT_EQ(rows[r].time, At(first));
        EXPECT_EQ(rows[r].samples, r < 3 ? 3 : 1);
        for (int k = first; k < first + 3 && k <= 10; ++k)
            EXPECT_EQ(rows[r].levels[static_cast<std::size_t>(100 + k)], -10.0 * k) << k;
        EXPECT_EQ(rows[r].levels[500], -200.0);
    }
    EXPECT_NEAR(rows[0].lowHz, 433.92e6 - SPAN_WIDE_KHZ * 500, 0.5);
    EXPECT_NEAR(rows[0].highHz, 433.92e6 + SPAN_WIDE_KHZ * 500, 0.5);
    EXPECT_DOUBLE_EQ(rows[0].stepHz, SPAN_WIDE_KHZ * 1000 / kBins);
}

TEST(CaptureOverview, FewerFramesThanRowsGiveARowEach) {
    CCaptureOverview overview(3, 720, std::nullopt);
    EXPECT_EQ(overview.FramesPerRow(), 1);
    std::vector<double> levels = Levels(10, 0.0);
    levels[11] = NAN;
    for (int k = 1; k <= 3; ++k)
        overview.Add(k, levels, SPAN_NARROW_KHZ, At(k));
    const auto rows = overview.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(rows[0].lowHz, -SPAN_NARROW_KHZ * 500, 0.5);
}

// A level that is not a number never hides a level that is.
TEST(CaptureOverview, ALevelThatIsNoNumberLeavesTheBin) {
    CCaptureOverview overview(2, 1, std::nullopt);
    std::vector<double> first = Levels(10, -20.0);
    first[20] = NAN;
    std::vector<double> second = Levels(10, NAN);
    second[20] = -30.0;
    overview.Add(1, first, SPAN_WIDE_KHZ, At(0));
    overview.Add(2, second, SPAN_WIDE_KHZ, At(1));
    const auto rows = overview.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].levels[10], -20.0);
    EXPECT_EQ(rows[0].levels[20], -30.0);
}

TEST(OverviewJob, TellsACaptureFromALog) {
    CNumberedCapture capture(12, 100);
    EXPECT_TRUE(LooksLikeCapture(capture.Path()));
    const std::string log = capture.Folder() + "/band.csv";
    std::ofstream(log) << "2026-12-15, 03:12:00, -126953, 126953, 247.96, 37, 12.34, 12.56\r\n"
                          "\r\n";
    EXPECT_FALSE(LooksLikeCapture(log));
    // Gzip's bytes are no capture's, whatever follows them.
    const std::string gz = capture.Folder() + "/band.csv.gz";
    {
        std::ifstream in(capture.Path(), std::ios::binary);
        std::ofstream out(gz, std::ios::binary);
        out << '\x1f' << '\x8b' << in.rdbuf();
    }
    EXPECT_FALSE(LooksLikeCapture(gz));
    EXPECT_FALSE(LooksLikeCapture(capture.Folder() + "/missing.cap"));
    EXPECT_FALSE(LooksLikeCapture(capture.Folder()));
}

// The picture's rows: one per stretch, and a tone moving a bin a frame
// draws a diagonal line through them.
TEST(OverviewJob, DrawsTheCaptureIntoAPng) {
    CNumberedCapture capture(40, 0);
    capture.WriteTimes();
    OverviewJob job;
    job.capture = capture.Path();
    job.out = capture.Folder() + "/overview.png";
    job.rows = 20;
    std::FILE* err = std::tmpfile();
    ASSERT_EQ(RunCaptureHeatmap(job, err), 0);
    std::rewind(err);
    char line[256] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, err));
    std::fclose(err);
    EXPECT_STREQ(line, "vantor: 40 frames in 20 rows of 2, 0 events\n");

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, job.out.c_str()));
    png_image_free(&image);
    // A frame a second, two a row: twenty rows of two seconds, one pixel each.
    EXPECT_GE(image.height, 20u);

    // A trigger over the bins the tone crosses in frames 10 to 14 (one
    // bin is the span's 1024th): one event.
    const double binKHz = SPAN_WIDE_KHZ / 1024;
    TriggerRule rule;
    rule.lowKHz = (kFirstBin + 10 - 512 - 0.4) * binKHz;
    rule.highKHz = (kFirstBin + 14 - 512 + 0.4) * binKHz;
    rule.level = 20;
    rule.overFloor = true;
    job.triggers = {rule};
    job.out = capture.Folder() + "/events.png";
    err = std::tmpfile();
    ASSERT_EQ(RunCaptureHeatmap(job, err), 0);
    std::rewind(err);
    ASSERT_TRUE(std::fgets(line, sizeof line, err));
    std::fclose(err);
    EXPECT_STREQ(line, "vantor: 40 frames in 20 rows of 2, 1 events\n");

    job.out = capture.Folder() + "/none.png";
    job.capture = capture.Folder() + "/missing.cap";
    err = std::tmpfile();
    EXPECT_EQ(RunCaptureHeatmap(job, err), 2);
    std::fclose(err);
    EXPECT_FALSE(std::filesystem::exists(job.out));
}

} // namespace
