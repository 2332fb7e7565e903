// Moving through a capture being played: every step key lands on exactly
// its frame (each frame of the test capture carries its number as the bin
// of its tone), go-to lands on the frame nearest the time given, a seek
// shows the frame --dump gives for it and starts the waterfall afresh,
// times outside the capture clamp and malformed ones are refused, both in
// the title; and the keys type nothing into the COM box.
#include "app/jobs/dump.h"
#include "app/window/vantordlg.h"
#include "app_english.h"
#include "app_frames.h"
#include "app_support.h"
#include "capture/capture_stretch.h"
#include "link/frame_times.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace {

constexpr int kFrames = 300;
// 2026-12-15T00:00:00Z, and a frame every 266 797 us after it.
constexpr std::int64_t kStartMicros = 1797292800LL * 1000000;
constexpr std::int64_t kFrameMicros = 266797;

// Frame n's tone lies at bin 512 + Offset(n): a bin of its own.
int Offset(long frame) {
    return static_cast<int>(frame) - kFrames / 2;
}

// Frame n ends at byte (n + 1) * FRAME_BYTES: the frame nearest `seconds`
// of playing time after the end of `frame`.
long FrameAfter(long frame, double seconds) {
    const double byte = (frame + 1.0) * FRAME_BYTES + seconds * LINE_BYTES_PER_SECOND;
    return std::clamp(std::lround(byte / FRAME_BYTES) - 1, 0L, static_cast<long>(kFrames - 1));
}

class Seek : public testing::Test {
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
    void WriteTimes(int lines) {
        std::ofstream out(FrameTimesPath(path));
        for (int i = 0; i < lines; ++i)
            out << (i + 1LL) * FRAME_BYTES << ' '
                << FormatUtc(WallClock::time_point(
                       std::chrono::microseconds(kStartMicros + i * kFrameMicros)))
                << '\n';
    }
    // Plays the capture slowly and paused, shown, with the COM box focused
    // as at start, and waits for the index to be whole.
    void Play(CVantorDlg& dlg) {
        ShowAndExpose(dlg);
        auto playback = std::make_unique<CCapturePlayback>();
        std::string error;
        ASSERT_TRUE(playback->Open(path, CCapturePlayback::MIN_SPEED, false, &error)) << error;
        dlg.StartPlayback(std::move(playback), "numbered.cap");
        dlg.Run(Command::Pause);
        ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Stream().PlayIndex()->Complete(); }));
        ComEdit(dlg)->setFocus();
    }
    // The frame the views show, by its tone; -1 for none.
    static long Shown(const CVantorDlg& dlg) {
        const long bin = StrongestBin(dlg);
        return bin < 0 ? -1 : bin - 512 + kFrames / 2;
    }
    // Asks to go to `text` through the go-to box, answered once it shows.
    static void GoTo(CVantorDlg& dlg, const QString& text) {
        auto* answer = new QTimer;
        QObject::connect(answer, &QTimer::timeout, answer, [answer, text] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            answer->stop();
            answer->deleteLater();
            box->setTextValue(text);
            box->accept();
        });
        answer->start(1);
        // The offscreen platform leaves no window active after a box.
        QApplication::setActiveWindow(&dlg);
        QTest::keyClick(ComEdit(dlg), Qt::Key_G, Qt::ControlModifier);
    }

    QTemporaryDir dir;
    std::string path;
};

TEST_F(Seek, EveryStepKeyMovesByExactlyItsFramesAndTypesNothing) {
    InEnglish english;
    WriteTimes(kFrames);
    CVantorDlg dlg;
    Play(dlg);
    QLineEdit* com = ComEdit(dlg);
    const QString typed = com->text();
    struct Step {
        QKeyCombination key;
        long frame;        // where it lands
        const char* title; // what the title then says, besides
    };
    // Each step from where the one before it landed.
    const long tenOn = FrameAfter(2, 10);
    const long minuteOn = FrameAfter(tenOn, 60);
    const long minuteBack = FrameAfter(minuteOn, -60);
    const long tenBack = FrameAfter(minuteBack, -10);
    const Step steps[] = {
        {Qt::ALT | Qt::Key_Home, 0, "0:00:00 / 0:01:20"},
        {Qt::ALT | Qt::Key_Period, 1, ""},
        {Qt::ALT | Qt::Key_Period, 2, ""},
        {Qt::ALT | Qt::Key_Right, tenOn, ""},
        {Qt::ALT | Qt::SHIFT | Qt::Key_Right, minuteOn, ""},
        {Qt::ALT | Qt::SHIFT | Qt::Key_Left, minuteBack, ""},
        {Qt::ALT | Qt::Key_Left, tenBack, ""},
        {Qt::ALT | Qt::Key_Comma, tenBack - 1, ""},
        {Qt::ALT | Qt::Key_Left, 0, "before the start: went to the first frame"},
        {Qt::ALT | Qt::Key_Comma, 0, "before the start"},
        {Qt::ALT | Qt::Key_End, kFrames - 1, "0:01:20 / 0:01:20"},
        {Qt::ALT | Qt::Key_Period, kFrames - 1, "past the end: went to the last frame"},
        {Qt::ALT | Qt::SHIFT | Qt::Key_Right, kFrames - 1, "past the end"},
    };
    for (const Step& step : steps) {
        const std::string name = QKeySequence(step.key).toString().toStdString();
        QTest::keyClick(com, step.key.key(), step.key.keyboardModifiers());
        EXPECT_EQ(Shown(dlg), step.frame) << name;
        EXPECT_EQ(dlg.Result().frame.number, step.frame + 1) << name;
        EXPECT_TRUE(dlg.windowTitle().contains(QString::fromUtf8(step.title)))
            << name << ": " << dlg.windowTitle().toStdString();
    }
    EXPECT_EQ(com->text(), typed);
    // Where it stands, and when that frame was recorded (the tests' zone is
    // nine hours east of UTC): frame 37 ends 38 frames' bytes (10.1 s) in
    // and was recorded 9.9 s after the first frame.
    QTest::keyClick(com, Qt::Key_Home, Qt::AltModifier);
    QTest::keyClick(com, Qt::Key_Right, Qt::AltModifier);
    ASSERT_EQ(Shown(dlg), 37);
    EXPECT_TRUE(dlg.windowTitle().contains(QStringLiteral("0:00:10 / 0:01:20 \u00b7 09:00:09")))
        << dlg.windowTitle().toStdString();
}

TEST_F(Seek, GoToLandsOnTheNearestFrameClampsAndRefusesMalformedTimes) {
    InEnglish english;
    WriteTimes(kFrames);
    CVantorDlg dlg;
    Play(dlg);
    const struct {
        const char* text;
        long frame;
        const char* title;
    } cases[] = {
        {"0:30", FrameAfter(-1, 30), ""},
        {"1:00.5", FrameAfter(-1, 60.5), ""},
        // Recorded 20.1 s after the first frame: frame 75 (20.01 s) is
        // nearest; in RFC 3339 and in the tests' local zone.
        {"2026-12-15T00:00:20.1Z", 75, ""},
        {"2026-12-15 09:00:20", 75, ""},
        {"2026-12-15T09:00:19.95+09:00", 75, ""},
        {"5:00", kFrames - 1, "past the end: went to the last frame"},
        {"2026-12-14T23:00:00Z", 0, "before the start: went to the first frame"},
        {"2026-12-15T03:00:00Z", kFrames - 1, "past the end"},
        // Refused: the frame shown stays.
        {"12:xx", kFrames - 1, "cannot read the time 12:xx: "},
    };
    for (const auto& c : cases) {
        GoTo(dlg, QString::fromUtf8(c.text));
        EXPECT_EQ(Shown(dlg), c.frame) << c.text;
        EXPECT_TRUE(dlg.windowTitle().contains(QString::fromUtf8(c.title)))
            << c.text << ": " << dlg.windowTitle().toStdString();
    }
}

TEST_F(Seek, RecordedTimesNeedTheCapturesTimes) {
    InEnglish english;
    CVantorDlg dlg;
    Play(dlg);
    GoTo(dlg, "0:10");
    EXPECT_EQ(Shown(dlg), FrameAfter(-1, 10));
    GoTo(dlg, "2026-12-15T00:00:20Z");
    EXPECT_EQ(Shown(dlg), FrameAfter(-1, 10));
    EXPECT_TRUE(dlg.windowTitle().contains("this capture has no recorded times"))
        << dlg.windowTitle().toStdString();
}

// The frame landed on is the frame --dump gives, level for level, and the
// waterfall holds nothing from before the seek.
TEST_F(Seek, ASeekShowsTheDumpsFrameOnAFreshWaterfall) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_EQ(RunDump(path, true, out, err), 0);
    std::rewind(out);
    std::vector<std::string> lines;
    std::string line;
    for (int c; (c = std::fgetc(out)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    std::fclose(out);
    std::fclose(err);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kFrames));

    CVantorDlg dlg;
    ShowAndExpose(dlg);
    auto playback = std::make_unique<CCapturePlayback>();
    std::string error;
    ASSERT_TRUE(playback->Open(path, CCapturePlayback::MAX_SPEED, false, &error)) << error;
    // A few lines on the waterfall first, each painted.
    dlg.SetFrameObserver([&] { dlg.repaint(); });
    dlg.StartPlayback(std::move(playback), "numbered.cap");
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Result().frame.number >= 20; }));
    dlg.Run(Command::Pause);
    dlg.SetFrameObserver({});
    dlg.repaint();
    const CRect waterfall = dlg.Canvas().Plot(CViewCanvas::WATERFALL).GetRect();
    const int lineRows = dlg.Canvas().Scale().lineWidth;
    const auto colouredBelowTopLine = [&] {
        const QImage picture = dlg.Canvas().ViewsPicture();
        for (int y = waterfall.top + lineRows; y < waterfall.bottom; ++y)
            for (int x = waterfall.left; x < waterfall.right; ++x)
                if (picture.pixel(x, y) != qRgb(0, 0, 0))
                    return true;
        return false;
    };
    ASSERT_TRUE(colouredBelowTopLine());

    GoTo(dlg, "0:20");
    const long frame = FrameAfter(-1, 20);
    dlg.repaint();
    EXPECT_FALSE(colouredBelowTopLine());
    const nlohmann::json dumped = nlohmann::json::parse(lines[static_cast<std::size_t>(frame)]);
    ASSERT_EQ(dumped["frame"], frame + 1);
    const std::vector<double>& shown = dlg.Result().levels;
    ASSERT_EQ(shown.size(), dumped["levels"].size());
    for (std::size_t bin = 0; bin < shown.size(); ++bin) {
        if (dumped["levels"][bin].is_null())
            EXPECT_FALSE(std::isfinite(shown[bin])) << bin;
        else
            EXPECT_EQ(shown[bin], dumped["levels"][bin].get<double>()) << bin;
    }
}

// A times file cut short keeps the times it has; the title says once that
// the rest plays without.
TEST_F(Seek, ATimesFileCutShortIsSaidOnceAndKeepsItsTimes) {
    InEnglish english;
    WriteTimes(100);
    CVantorDlg dlg;
    Play(dlg);
    const QString said =
        QStringLiteral(
            "numbered.cap.times ends at line 100 (frame end %1); the capture goes on; playing on "
            "from there without its times")
            .arg(100 * FRAME_BYTES);
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.windowTitle().contains(said); }))
        << dlg.windowTitle().toStdString();
    GoTo(dlg, "2026-12-15T00:00:20.1Z");
    EXPECT_EQ(Shown(dlg), 75);
    // Past the times, the time of day is not known.
    GoTo(dlg, "1:00");
    EXPECT_EQ(Shown(dlg), FrameAfter(-1, 60));
    const QString title = dlg.windowTitle();
    EXPECT_TRUE(title.contains(QStringLiteral("0:01:00 / 0:01:20")) &&
                !title.contains(QStringLiteral("0:01:20 \u00b7")))
        << title.toStdString();
}

// --play --from --to: the stretch --dump takes plays, frame for frame, each
// with the time its recording kept.
TEST_F(Seek, AStretchPlaysExactlyItsFramesWithTheirTimes) {
    WriteTimes(kFrames);
    CFrameTimes times;
    ASSERT_FALSE(times.ReadFor(path));
    StretchRequest request;
    std::string error;
    request.from = ParseCaptureTime("0:10", &error);
    request.to = ParseCaptureTime("2026-12-15T00:00:20Z", &error);
    std::vector<std::string> notes;
    const std::optional<CaptureStretch> stretch =
        SelectStretch(path, times, request, &notes, &error);
    ASSERT_TRUE(stretch) << error;

    CVantorDlg dlg;
    auto playback = std::make_unique<CCapturePlayback>();
    ASSERT_TRUE(playback->Open(path, CCapturePlayback::MAX_SPEED, false, &error)) << error;
    ASSERT_TRUE(playback->SetStretch(stretch->firstByte, stretch->lastEnd));
    std::vector<long> shown;
    std::vector<LineTime> lineTimes;
    dlg.SetFrameObserver([&] {
        shown.push_back(Shown(dlg));
        lineTimes.push_back(dlg.Result().frame.time);
    });
    dlg.StartPlayback(std::move(playback), "numbered.cap");
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Stream().Playback()->Ended(); }));
    ASSERT_EQ(static_cast<long>(shown.size()), stretch->Frames());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const long frame = stretch->firstNumber - 1 + static_cast<long>(i);
        EXPECT_EQ(shown[i], frame);
        EXPECT_EQ(lineTimes[i].kind, LineTime::Kind::Clock) << frame;
        EXPECT_EQ(lineTimes[i].ms, (kStartMicros + frame * kFrameMicros) / 1000) << frame;
    }
}

} // namespace
