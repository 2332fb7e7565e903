// The time the waterfall gives a played capture's lines: the time the
// capture's recording kept for each frame where it has one, else the time
// into the capture at the frame's end, both per frame and not per read.
#include "app/window/vantordlg.h"
#include "app_english.h"
#include "app_frames.h"
#include "app_support.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

// Plays `capture` to its end, fast, and returns each frame's time.
std::vector<LineTime> PlayedTimes(const std::string& capture) {
    CVantorDlg dlg;
    auto playback = std::make_unique<CCapturePlayback>();
    std::string error;
    EXPECT_TRUE(playback->Open(capture, CCapturePlayback::MAX_SPEED, false, &error)) << error;
    std::vector<LineTime> times;
    dlg.SetFrameObserver([&] { times.push_back(dlg.Result().frame.time); });
    dlg.StartPlayback(std::move(playback), "capture");
    EXPECT_TRUE(ProcessEventsUntil([&] { return PlaybackEnded(dlg); }))
        << "the capture never ended";
    return times;
}

TEST(PlayTimes, KeptTimesWhereTheCaptureHasThemElseTheTimeIntoIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string capture = dir.filePath("three.cap").toStdString();
    // A few bytes of another frame's tail first, then three whole frames.
    const Bytes bytes = Bytes(100, 0x11) + ToneFrame(10) + ToneFrame(20) + ToneFrame(30);
    std::ofstream(capture, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const long long ends[] = {100 + FRAME_BYTES, 100 + 2 * FRAME_BYTES, 100 + 3 * FRAME_BYTES};

    const std::vector<LineTime> offsets = PlayedTimes(capture);
    ASSERT_EQ(offsets.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(offsets[i].kind, LineTime::Kind::Offset);
        EXPECT_EQ(offsets[i].ms, ends[i] * 1000 / LINE_BYTES_PER_SECOND) << i;
    }

    // The second frame's time is missing: it falls back to its offset.
    std::ofstream(capture + ".times") << ends[0] << " 2026-12-15T18:30:01.250000Z\n"
                                      << ends[2] << " 2026-12-15T18:30:01.790000Z\n";
    const std::vector<LineTime> kept = PlayedTimes(capture);
    ASSERT_EQ(kept.size(), 3u);
    const auto utc = [](const char* text) {
        return QDateTime::fromString(text, Qt::ISODateWithMs).toMSecsSinceEpoch();
    };
    EXPECT_EQ(kept[0].kind, LineTime::Kind::Clock);
    EXPECT_EQ(kept[0].ms, utc("2026-12-15T18:30:01.250Z"));
    EXPECT_EQ(kept[1].kind, LineTime::Kind::Offset);
    EXPECT_EQ(kept[1].ms, ends[1] * 1000 / LINE_BYTES_PER_SECOND);
    EXPECT_EQ(kept[2].kind, LineTime::Kind::Clock);
    EXPECT_EQ(kept[2].ms, utc("2026-12-15T18:30:01.790Z"));
}

// Times from another recording are refused: the title says which line, and
// the capture plays as one without times.
TEST(PlayTimes, ForeignTimesAreRefusedInTheTitle) {
    InEnglish english;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string capture = dir.filePath("two.cap").toStdString();
    const Bytes bytes = Bytes(100, 0x11) + ToneFrame(10) + ToneFrame(20);
    std::ofstream(capture, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Written for a recording that began at a frame's start.
    std::ofstream(capture + ".times") << "# frame end and time\r\n"
                                      << FRAME_BYTES << " 2026-12-15T18:30:01.250000Z\r\n";

    CVantorDlg dlg;
    auto playback = std::make_unique<CCapturePlayback>();
    std::string error;
    ASSERT_TRUE(playback->Open(capture, CCapturePlayback::MAX_SPEED, false, &error)) << error;
    std::vector<LineTime> times;
    dlg.SetFrameObserver([&] { times.push_back(dlg.Result().frame.time); });
    dlg.StartPlayback(std::move(playback), "two.cap");
    // Found while the capture is indexed, behind its first frames.
    EXPECT_TRUE(ProcessEventsUntil([&] {
        return dlg.windowTitle().contains(
            QStringLiteral("two.cap.times line 2: no frame of the capture ends at byte %1; "
                           "playing without its times")
                .arg(FRAME_BYTES));
    })) << dlg.windowTitle().toStdString();
    ASSERT_TRUE(ProcessEventsUntil([&] { return PlaybackEnded(dlg); }));
    ASSERT_EQ(times.size(), 2u);
    for (const LineTime& time : times)
        EXPECT_EQ(time.kind, LineTime::Kind::Offset);
}

} // namespace
