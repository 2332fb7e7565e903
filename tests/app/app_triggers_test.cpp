// The window's triggers: a played capture with a burst gives one event, told
// in the title and written to events.csv in the capture folder with the row
// the log job writes; an event still under way when the window closes is
// written then.
#include "app/window/vantordlg.h"
#include "app_english.h"
#include "app_support.h"
#include "link/frame_times.h"
#include "plot/labels.h"
#include "sim/frames.h"
#include "watch/events_csv.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int kToneBins = 128;
const WallClock::time_point kT0 = WallClock::time_point(1797292800s); // 2026-12-15T00:00:00Z

WallClock::time_point FrameTime(int frame) {
    return kT0 + frame * 267ms;
}

// `frames` frames of noise with a tone at +128 bins in first..last, and the
// times of each frame beside it.
std::string WriteBurstCapture(const QTemporaryDir& dir, int frames, int first, int last) {
    SimOptions quiet;
    quiet.noise = 3.0;
    quiet.seed = 7;
    SimOptions loud = quiet;
    loud.tones.push_back({kToneBins, 30.0});
    CSimFrames quietFrames(quiet);
    CSimFrames loudFrames(loud);
    const std::string path = dir.filePath("burst.cap").toStdString();
    std::ofstream capture(path, std::ios::binary);
    std::ofstream times(FrameTimesPath(path));
    for (int f = 1; f <= frames; ++f) {
        const auto& frame = f >= first && f <= last ? loudFrames.Next() : quietFrames.Next();
        capture.write(reinterpret_cast<const char*>(frame.data()),
                      static_cast<std::streamsize>(frame.size()));
        times << static_cast<long long>(f) * FRAME_BYTES << " " << FormatUtc(FrameTime(f)) << "\n";
    }
    return path;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    return parts;
}

std::vector<std::string> EventsRows(const QTemporaryDir& folder) {
    std::ifstream in(folder.filePath("events.csv").toStdString());
    std::stringstream text;
    text << in.rdbuf();
    return Split(text.str(), '\n');
}

class WindowTriggers : public ::testing::Test {
protected:
    // Plays the capture to its end with a trigger on the tone's band
    // (25 to 40 kHz above the centre, 20 dB over the floor, 2 frames).
    void Play(CVantorDlg& dlg, const std::string& capture) {
        dlg.SetUserFolders(folder.path(), folder.path());
        dlg.SetTriggers({{25.0, 40.0, 20.0, true}}, 2, std::nullopt);
        auto playback = std::make_unique<CCapturePlayback>();
        std::string error;
        ASSERT_TRUE(playback->Open(capture, CCapturePlayback::MAX_SPEED, false, &error)) << error;
        dlg.SetFrameObserver([&] {
            if (toldAt == 0 && dlg.windowTitle().contains(tone))
                toldAt = dlg.Result().frame.number;
        });
        dlg.StartPlayback(std::move(playback), "burst");
        ASSERT_TRUE(ProcessEventsUntil([&] { return PlaybackEnded(dlg); }));
    }

    InEnglish english;
    QTemporaryDir captures;
    QTemporaryDir folder;
    const QString tone = QString::asprintf("trigger: %+.1f kHz at ",
                                           BinToKHz(512 + kToneBins, SPAN_WIDE_KHZ, BIN_COUNT));
    // The frame after which the title first told the event; 0 for none.
    long toldAt = 0;
};

TEST_F(WindowTriggers, ABurstShowsInTheTitleAndIsWrittenAsTheLogWritesIt) {
    const std::string capture = WriteBurstCapture(captures, 40, 21, 26);
    CVantorDlg dlg;
    Play(dlg, capture);
    // Told as it starts: at the second frame of the burst, as K is 2.
    EXPECT_EQ(toldAt, 22) << dlg.windowTitle().toStdString();

    const std::vector<std::string> rows = EventsRows(folder);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0] + "\n", CEventsCsv::kHeader);
    const std::vector<std::string> fields = Split(rows[1], ',');
    ASSERT_GE(fields.size(), 9u) << rows[1];
    EXPECT_EQ(fields[0], "trigger");
    EXPECT_EQ(fields[1], FormatUtc(FrameTime(21)));
    EXPECT_EQ(fields[2], FormatUtc(FrameTime(26)));
    EXPECT_EQ(fields[3], "25000");
    EXPECT_EQ(fields[4], "40000");
    EXPECT_EQ(fields[5], std::to_string(std::llround(
                             1000 * BinToKHz(512 + kToneBins, SPAN_WIDE_KHZ, BIN_COUNT))));
    EXPECT_GT(std::stod(fields[6]), std::stod(fields[7]) + 20);
    EXPECT_EQ(fields[8], "6");
}

TEST_F(WindowTriggers, AnEventUnderWayAtTheCloseIsWrittenThen) {
    const std::string capture = WriteBurstCapture(captures, 30, 21, 30);
    {
        CVantorDlg dlg;
        Play(dlg, capture);
        EXPECT_EQ(toldAt, 22);
        EXPECT_TRUE(EventsRows(folder).empty());
    }
    const std::vector<std::string> rows = EventsRows(folder);
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::string> fields = Split(rows[1], ',');
    ASSERT_GE(fields.size(), 9u) << rows[1];
    EXPECT_EQ(fields[1], FormatUtc(FrameTime(21)));
    EXPECT_EQ(fields[2], FormatUtc(FrameTime(30)));
    EXPECT_EQ(fields[8], "10");
}

TEST_F(WindowTriggers, WithoutTriggersNothingIsWritten) {
    const std::string capture = WriteBurstCapture(captures, 30, 11, 20);
    {
        CVantorDlg dlg;
        dlg.SetUserFolders(folder.path(), folder.path());
        auto playback = std::make_unique<CCapturePlayback>();
        std::string error;
        ASSERT_TRUE(playback->Open(capture, CCapturePlayback::MAX_SPEED, false, &error)) << error;
        dlg.StartPlayback(std::move(playback), "burst");
        ASSERT_TRUE(ProcessEventsUntil([&] { return PlaybackEnded(dlg); }));
        EXPECT_FALSE(dlg.windowTitle().contains(QStringLiteral("trigger")));
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("events.csv")));
}

} // namespace
