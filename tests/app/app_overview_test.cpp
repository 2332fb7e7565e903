// The whole capture at a glance in the window: Ctrl+O puts the overview of
// the capture played in the waterfall's place, each row the largest levels
// of its stretch of frames (each frame of the test capture carries its
// number as the bin of its tone, so a row shows exactly its stretch's
// tones); a click on a row plays on from the stretch's first frame, which
// the position line then marks; the key again gives the live waterfall back,
// started afresh.
#include "app/program/commandline.h"
#include "app/stream/title.h"
#include "app/window/vantordlg.h"
#include "app_english.h"
#include "app_frames.h"
#include "app_support.h"

#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

constexpr int kFrames = 300;

// Frame n's tone lies at bin 512 + Offset(n): a bin of its own.
int Offset(long frame) {
    return static_cast<int>(frame) - kFrames / 2;
}

class Overview : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("numbered.cap").toStdString();
        Bytes bytes;
        for (int i = 0; i < kFrames; ++i)
            bytes = bytes + ToneFrame(Offset(i));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Plays the capture slowly and paused, in a window wide enough for a
    // column per bin and low enough for stretches of two frames or more,
    // and waits for the index to be whole.
    void Play(CVantorDlg& dlg) {
        ShowAndExpose(dlg);
        ResizeClient(dlg, 1200, 400);
        auto playback = std::make_unique<CCapturePlayback>();
        std::string error;
        ASSERT_TRUE(playback->Open(path, CCapturePlayback::MIN_SPEED, false, &error)) << error;
        dlg.StartPlayback(std::move(playback), "numbered.cap");
        dlg.Run(Command::Pause);
        ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Stream().PlayIndex()->Complete(); }));
    }
    static QImage Waterfall(const CVantorDlg& dlg) {
        const CRect r = dlg.Canvas().Plot(CViewCanvas::WATERFALL).GetRect();
        return dlg.Canvas().ViewsPicture().copy(r.left, r.top, r.Width(), r.Height());
    }
    // The overview's rows and frames a row, as the view's height gives them.
    static int Rows(const CVantorDlg& dlg) {
        return dlg.Canvas().Plot(CViewCanvas::WATERFALL).GetRect().Height() /
               dlg.Canvas().Scale().lineWidth;
    }
    static long PerRow(const CVantorDlg& dlg) { return (kFrames + Rows(dlg) - 1) / Rows(dlg); }
    // The middle column of the bin's columns.
    static int Column(const QImage& view, int bin) {
        return static_cast<int>((bin + 0.5) * view.width() / 1024);
    }
    // Whether the bin shows a tone on the pixel row `y`: the tones are at
    // the classic map's red end, the device's quantisation spurs at its blue
    // end.
    static bool Lit(const QImage& view, int y, int bin) {
        return qRed(view.pixel(Column(view, bin), y)) > 128;
    }

    QTemporaryDir dir;
    std::string path;
};

TEST_F(Overview, EachRowShowsTheTonesOfItsStretchAndNothingElse) {
    CVantorDlg dlg;
    Play(dlg);
    QAction* key = ActionFor(dlg, QKeySequence(Qt::CTRL | Qt::Key_O));
    ASSERT_NE(key, nullptr);
    key->trigger();
    const long perRow = PerRow(dlg);
    ASSERT_GE(perRow, 2);
    const int lineWidth = dlg.Canvas().Scale().lineWidth;
    const int filled = static_cast<int>((kFrames + perRow - 1) / perRow);
    // The rows fill in behind; the last row's tone shows once all are in.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Lit(Waterfall(dlg), (filled - 1) * lineWidth, 512 + Offset(kFrames - 1)); }));
    const QImage view = Waterfall(dlg);
    for (int row = 0; row < filled; ++row) {
        const long first = row * perRow;
        const long last = std::min(first + perRow, static_cast<long>(kFrames)) - 1;
        // The row's last pixel row: the time scale's labels lie over the top
        // of some, never at the middle of the tones.
        const int y = row * lineWidth + lineWidth - 1;
        for (long frame = first; frame <= last; ++frame)
            EXPECT_TRUE(Lit(view, y, 512 + Offset(frame))) << "row " << row << " frame " << frame;
        EXPECT_FALSE(Lit(view, y, 512 + Offset(first) - 6)) << "row " << row;
        EXPECT_FALSE(Lit(view, y, 512 + Offset(last) + 6)) << "row " << row;
    }
    // Below the rows the view is black.
    if (filled * lineWidth < view.height()) {
        EXPECT_EQ(view.pixel(view.width() / 2, view.height() - 1), qRgb(0, 0, 0));
    }
}

TEST_F(Overview, AClickOnARowPlaysFromItsStretchsFirstFrame) {
    InEnglish english;
    CVantorDlg dlg;
    Play(dlg);
    dlg.Run(Command::Overview);
    const long perRow = PerRow(dlg);
    const int lineWidth = dlg.Canvas().Scale().lineWidth;
    const int filled = static_cast<int>((kFrames + perRow - 1) / perRow);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Lit(Waterfall(dlg), (filled - 1) * lineWidth, 512 + Offset(kFrames - 1)); }));
    const CRect rect = dlg.Canvas().Plot(CViewCanvas::WATERFALL).GetRect();
    for (const int row : {filled / 2, filled - 1, 0}) {
        const long first = row * perRow;
        Click(dlg, Qt::LeftButton,
              CPoint{rect.left + rect.Width() * 3 / 4, rect.top + row * lineWidth + lineWidth / 2});
        EXPECT_EQ(StrongestBin(dlg), 512 + Offset(first)) << "row " << row;
        const long long end = (first + 1LL) * FRAME_BYTES;
        EXPECT_TRUE(
            dlg.windowTitle().contains(PlayTimeText(end * 1000 / LINE_BYTES_PER_SECOND) + " / "))
            << "row " << row << ": " << dlg.windowTitle().toStdString();
        // The position line lies across the row clicked, where no tone is.
        const QImage view = Waterfall(dlg);
        EXPECT_EQ(view.pixel(view.width() - 1, row * lineWidth), qRgb(255, 255, 255))
            << "row " << row;
        if (row > 0) {
            EXPECT_NE(view.pixel(view.width() - 1, (row - 1) * lineWidth), qRgb(255, 255, 255));
        }
    }
}

TEST_F(Overview, TheKeyAgainGivesTheLiveWaterfallStartedAfresh) {
    InEnglish english;
    CVantorDlg dlg;
    // Without a capture played the key says so and the waterfall stays.
    ShowAndExpose(dlg);
    const QImage before = Waterfall(dlg);
    dlg.Run(Command::Overview);
    EXPECT_FALSE(dlg.Canvas().ShowsOverview());
    EXPECT_TRUE(dlg.windowTitle().contains("capture")) << dlg.windowTitle().toStdString();
    EXPECT_EQ(Waterfall(dlg), before);

    Play(dlg);
    dlg.Run(Command::Overview);
    ASSERT_TRUE(dlg.Canvas().ShowsOverview());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Lit(Waterfall(dlg), 0, 512 + Offset(0)); }));
    // A frame shown, through a click on the first row.
    const CRect rect = dlg.Canvas().Plot(CViewCanvas::WATERFALL).GetRect();
    Click(dlg, Qt::LeftButton, CPoint{rect.left + rect.Width() * 3 / 4, rect.top});
    ASSERT_EQ(StrongestBin(dlg), 512 + Offset(0));
    dlg.Run(Command::Overview);
    EXPECT_FALSE(dlg.Canvas().ShowsOverview());
    // One paint: the frame shown is the waterfall's only line, at its top.
    dlg.repaint();
    const QImage view = Waterfall(dlg);
    const int lineWidth = dlg.Canvas().Scale().lineWidth;
    const int shown = 512 + Offset(0);
    EXPECT_TRUE(Lit(view, 0, shown));
    for (int y = lineWidth; y < view.height(); ++y)
        ASSERT_EQ(view.pixel(Column(view, shown), y), qRgb(0, 0, 0)) << "row " << y;
}

} // namespace

namespace {

TEST(OverviewOption, BelongsToAScreenshotOfACaptureFile) {
    using V = std::vector<std::string>;
    const CommandLine shot = ParseCommandLine(
        V{"--screenshot", "out.png", "--replay", "night.cap", "--overview"}, 468, 478);
    EXPECT_EQ(shot.error, "");
    EXPECT_TRUE(shot.overview);
    EXPECT_FALSE(
        ParseCommandLine(V{"--screenshot", "out.png", "--replay", "night.cap"}, 468, 478).overview);
    const V refused[] = {
        {"--overview"},
        {"--play", "night.cap", "--overview"},
        {"--screenshot", "out.png", "--overview"},
        {"--screenshot", "out.png", "--replay", "-", "--overview"},
    };
    for (const V& args : refused) {
        const CommandLine line = ParseCommandLine(args, 468, 478);
        EXPECT_NE(line.error.find("--overview"), std::string::npos) << args.back() << line.error;
    }
}

} // namespace
