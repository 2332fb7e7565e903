// Keeping what was seen, in the window: recording the stream from a device,
// playing a capture, holding the live picture and saving it.
#include "app/jobs/dump.h"
#include "app/program/commandline.h"
#include "app/program/screenshot.h"
#include "app/program/startcaptures.h"
#include "app/window/aboutdlg.h"
#include "app/window/vantordlg.h"
#include "app/window/windowpicture.h"
#include "app_english.h"
#include "app_frames.h"
#include "app_support.h"
#include "link/capture_playback.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace {

const std::string DEMO = std::string(VANTOR_TEST_DATA) + "/demo_tones.bin";
const std::string THREE_FRAMES = std::string(VANTOR_TEST_DATA) + "/link_capture_wide_3frames.bin";
constexpr long long MS = 1000000;

void Press(CVantorDlg& dlg, const QKeySequence& key) {
    QAction* action = ActionFor(dlg, key);
    ASSERT_NE(action, nullptr) << key.toString().toStdString();
    action->trigger();
}

const QKeySequence CTRL_R(Qt::CTRL | Qt::Key_R);
const QKeySequence CTRL_S(Qt::CTRL | Qt::Key_S);
const QKeySequence CTRL_SPACE(Qt::CTRL | Qt::Key_Space);
const QKeySequence PAUSE(Qt::Key_Pause);

// A window connected to a pseudo-terminal that plays the device.
class Live : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.IsOpen());
        dlg.SetUserFolders(dir.filePath("Documents"), dir.filePath("Pictures"));
        ComEdit(dlg)->setText(QString::fromStdString(pty.SlavePath()));
        ConnectButton(dlg)->click();
        ASSERT_TRUE(dlg.Stream().IsLive());
    }
    // Sends the bytes and waits until the window has received `frames` in all.
    void Send(const Bytes& bytes, long frames) {
        ASSERT_TRUE(pty.WriteAll(bytes.data(), static_cast<int>(bytes.size())));
        ASSERT_TRUE(ProcessEventsUntil([&] { return FramesReceived() == frames; }, 10000))
            << FramesReceived() << " of " << frames;
    }
    // The frames shown, and while the picture is held those the title
    // counts since.
    long FramesReceived() const {
        return dlg.Result().frame.number + StreamTitle(dlg).heldFrames.value_or(0);
    }
    QStringList Captures() const {
        return QDir(dir.filePath("Documents")).entryList({"*.cap"}, QDir::Files, QDir::Name);
    }

    InEnglish english;
    QTemporaryDir dir;
    PtyMaster pty;
    CVantorDlg dlg;
};

TEST_F(Live, RecordingHoldsExactlyTheBytesSentAfterItStarted) {
    Send(Bytes{0x41} + ToneFrame(10), 1);
    Press(dlg, CTRL_R);
    ASSERT_TRUE(IsRecording(dlg));
    const QString path = RecordingPath(dlg);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("vantor-"));
    EXPECT_TRUE(dlg.windowTitle().contains("recording " + QFileInfo(path).fileName()))
        << dlg.windowTitle().toStdString();
    // The whole path is said once, and that its folder had to be made.
    EXPECT_TRUE(dlg.windowTitle().endsWith(" \u2014 created the folder " +
                                           dir.filePath("Documents") + "; recording into " + path))
        << dlg.windowTitle().toStdString();

    // Odd edges on purpose: the capture is the bytes, not the frames.
    const Bytes sent = ToneFrame(100) + ToneFrame(-200, true) + ToneFrame(300) + Bytes{0x03};
    Send(sent, 4);
    Press(dlg, CTRL_R);
    EXPECT_FALSE(IsRecording(dlg));
    EXPECT_TRUE(dlg.windowTitle().contains("recorded ")) << dlg.windowTitle().toStdString();
    ASSERT_TRUE(ProcessEventsUntil([&] { return ReadBytes(path).size() >= sent.size(); }, 10000));
    EXPECT_EQ(ReadBytes(path), sent);
    EXPECT_EQ(Captures(), QStringList{QFileInfo(path).fileName()}) << "in the captures folder";

    std::FILE* out = std::tmpfile();
    ASSERT_EQ(RunDump(path.toStdString(), false, out, stderr), 0);
    std::rewind(out);
    std::string dumped;
    for (int c; (c = std::fgetc(out)) != EOF;)
        dumped += static_cast<char>(c);
    std::fclose(out);
    EXPECT_EQ(std::count(dumped.begin(), dumped.end(), '\n'), 3) << dumped;
    for (const char* peaks : {"\"peaks\":[612,", "\"peaks\":[312,", "\"peaks\":[812,"})
        EXPECT_NE(dumped.find(peaks), std::string::npos) << peaks;

    // A second recording, in the same second or not, is a second file.
    Press(dlg, CTRL_R);
    EXPECT_TRUE(dlg.windowTitle().endsWith(" \u2014 recording into " + RecordingPath(dlg)))
        << dlg.windowTitle().toStdString();
    Send(ToneFrame(7), 5);
    Press(dlg, CTRL_R);
    EXPECT_EQ(Captures().size(), 2);
    EXPECT_NE(RecordingPath(dlg), path);
}

TEST_F(Live, FullDiskStopsTheRecordingOnceAndTheViewGoesOn) {
    dlg.StartRecording(CCaptureWriter::Adopt(open("/dev/full", O_WRONLY | O_CLOEXEC), "/dev/full"));
    Send(ToneFrame(100), 1);
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return dlg.windowTitle().contains("recording stopped"); }, 10000));
    // The reason in the user's words, after the device's name and figures.
    EXPECT_TRUE(dlg.windowTitle().startsWith(QStringLiteral("Vantor \u2014 ") +
                                             QString::fromStdString(pty.SlavePath())))
        << dlg.windowTitle().toStdString();
    EXPECT_TRUE(dlg.windowTitle().endsWith(
        QStringLiteral(" \u2014 recording stopped: /dev/full: disk full")))
        << dlg.windowTitle().toStdString();
    Send(ToneFrame(-50), 2);
    EXPECT_EQ(StrongestBin(dlg), 462);
    EXPECT_TRUE(dlg.Stream().IsPolling());
}

TEST_F(Live, HoldKeepsThePictureWhileFramesAreCounted) {
    ShowAndExpose(dlg);
    const PaintCounter paintsOfFirst(dlg, [&] { return dlg.Result().frame.number == 1; });
    Send(ToneFrame(100), 1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return paintsOfFirst.Count() > 0; }));
    const CRect spectrum = dlg.Canvas().ViewRect(CViewCanvas::SPECTRUM);
    const CPoint inside{spectrum.left + spectrum.Width() / 3, spectrum.top + 20};
    MoveMouse(dlg, inside);
    const QString readout = FreqEdit(dlg)->text();

    // Recorded as well while held.
    Press(dlg, CTRL_R);
    Press(dlg, CTRL_SPACE);
    EXPECT_TRUE(StreamTitle(dlg).heldFrames.has_value());
    // The views' part of the window: the controls above them are the
    // window system's to draw.
    const QImage shown = dlg.Canvas().BackingImage();
    const QRect views(0, spectrum.top, shown.width(), shown.height() - spectrum.top);
    const QImage before = shown.copy(views);
    // Frames of another span and tone arrive and are counted, nothing else.
    Send(ToneFrame(200, true) + ToneFrame(300, true), 3);
    // The title's count comes with the window's next refresh: the event
    // loop has run past anything the frames could have asked for.
    EXPECT_TRUE(
        ProcessEventsUntil([&] { return dlg.windowTitle().contains("frames since: 2"); }, 3000))
        << dlg.windowTitle().toStdString();
    EXPECT_TRUE(dlg.windowTitle().contains("hold")) << dlg.windowTitle().toStdString();
    EXPECT_EQ(StrongestBin(dlg), 612);
    EXPECT_EQ(dlg.Canvas().BackingImage().copy(views), before);

    // The held picture still answers the mouse, in the span it shows.
    MoveMouse(dlg, inside);
    EXPECT_EQ(FreqEdit(dlg)->text(), readout);
    Click(dlg, Qt::LeftButton, inside);
    EXPECT_NE(dlg.Canvas().View().bins, (BinRange{0, 1023}));
    const CRect scope = dlg.Canvas().ViewRect(CViewCanvas::SCOPE);
    Click(dlg, Qt::LeftButton, CPoint{scope.left + 5, scope.top + 5});
    EXPECT_NE(dlg.Canvas().View().scopeGain, 1.0);

    // Released: the newest block, at once.
    Press(dlg, CTRL_R);
    const Bytes whileHeld = ToneFrame(200, true) + ToneFrame(300, true);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return ReadBytes(RecordingPath(dlg)).size() >= whileHeld.size(); }, 10000));
    EXPECT_EQ(ReadBytes(RecordingPath(dlg)), whileHeld);

    Press(dlg, PAUSE);
    EXPECT_FALSE(StreamTitle(dlg).heldFrames.has_value());
    EXPECT_EQ(StrongestBin(dlg), 812);
    EXPECT_FALSE(dlg.windowTitle().contains("hold"));
    Send(ToneFrame(-100), 4);
    EXPECT_EQ(StrongestBin(dlg), 412);
}

TEST(Keep, RecordingNeedsADeviceAndNeverReplacesAFile) {
    InEnglish english;
    QTemporaryDir dir;
    CVantorDlg dlg;
    dlg.SetUserFolders(dir.filePath("Documents"), dir.filePath("Pictures"));
    Press(dlg, CTRL_R);
    EXPECT_FALSE(IsRecording(dlg));
    EXPECT_TRUE(dlg.windowTitle().contains("connect to a device to record"));
    EXPECT_FALSE(QDir(dir.filePath("Documents")).exists());

    const QString existing = dir.filePath("old.cap");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    CommandLine line;
    line.recordPath = existing.toStdString();
    StartCaptures start;
    std::string error;
    EXPECT_FALSE(OpenStartCaptures(line, &start, &error));
    EXPECT_EQ(error, "cannot create " + existing.toStdString() + ": File exists");
    EXPECT_EQ(ReadBytes(existing), (Bytes{'o', 'l', 'd'}));
}

// --record makes its file with the first bytes: a run that never connects
// leaves nothing behind that would refuse the next run the same name. A name
// that is taken is still refused at once.
TEST(Keep, RecordOptionMakesItsFileWithTheFirstBytes) {
    InEnglish english;
    QTemporaryDir dir;
    CommandLine line;
    line.recordPath = dir.filePath("new.cap").toStdString();
    const QString path = dir.filePath("new.cap");
    for (int run = 1; run <= 2; ++run) {
        StartCaptures start;
        std::string error;
        ASSERT_TRUE(OpenStartCaptures(line, &start, &error)) << error;
        {
            CVantorDlg dlg;
            ApplyStartCaptures(std::move(start), dlg);
            EXPECT_EQ(dlg.windowTitle(),
                      "Vantor \u2014 recording to new.cap waits for a connection");
            EXPECT_TRUE(IsRecording(dlg));
            ShowAndExpose(dlg);
            EXPECT_TRUE(Repaints(dlg));
        }
        // The window's whole life went by without a byte.
        EXPECT_FALSE(QFile::exists(path)) << "run " << run;
    }

    // The first bytes make the file and are its first bytes.
    StartCaptures start;
    std::string error;
    ASSERT_TRUE(OpenStartCaptures(line, &start, &error)) << error;
    CVantorDlg dlg;
    ApplyStartCaptures(std::move(start), dlg);
    const Bytes sent = Bytes{0x41} + ToneFrame(100);
    dlg.Feed(sent.data(), static_cast<int>(sent.size()));
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return dlg.windowTitle().contains("recording new.cap (");
    })) << dlg.windowTitle().toStdString();
    ASSERT_TRUE(ProcessEventsUntil([&] { return ReadBytes(path) == sent; }, 10000));

    // Taken at the start: refused then, with the reason.
    EXPECT_FALSE(OpenStartCaptures(line, &start, &error));
    EXPECT_EQ(error, "cannot create " + path.toStdString() + ": File exists");

    // Taken while waiting: the recording ends with the reason, and the file
    // that took the name keeps its bytes.
    CommandLine other;
    other.recordPath = dir.filePath("other.cap").toStdString();
    ASSERT_TRUE(OpenStartCaptures(other, &start, &error)) << error;
    CVantorDlg late;
    ApplyStartCaptures(std::move(start), late);
    {
        QFile taken(dir.filePath("other.cap"));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("old");
    }
    late.Feed(sent.data(), static_cast<int>(sent.size()));
    EXPECT_FALSE(IsRecording(late));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return late.windowTitle() == "Vantor \u2014 recording stopped: cannot create " +
                                         dir.filePath("other.cap") + ": File exists";
    })) << late.windowTitle().toStdString();
    EXPECT_EQ(ReadBytes(dir.filePath("other.cap")), (Bytes{'o', 'l', 'd'}));
}

// Ctrl+R while --record waits cancels it without a word of a recording.
TEST(Keep, CtrlRCancelsARecordingThatWaits) {
    InEnglish english;
    QTemporaryDir dir;
    CVantorDlg dlg;
    dlg.StartRecording(dir.filePath("new.cap"));
    Press(dlg, CTRL_R);
    EXPECT_FALSE(IsRecording(dlg));
    EXPECT_EQ(dlg.windowTitle(), "Vantor");
    const Bytes frame = ToneFrame(100);
    dlg.Feed(frame.data(), static_cast<int>(frame.size()));
    EXPECT_FALSE(QFile::exists(dir.filePath("new.cap")));
}

// --play and Ctrl+S draw what --screenshot draws: the same frames, one paint
// after each, then the picture.
class SamePicture : public testing::Test {
protected:
    static constexpr int W = 700;
    static constexpr int H = 560;

    QImage Screenshot() {
        const QString out = dir.filePath("screenshot.png");
        EXPECT_EQ(RunScreenshot(out.toStdString(), DEMO, W, H, stderr), 0);
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    }
    void Prepare(CVantorDlg& dlg) {
        dlg.resize(W, H);
        ShowAndExpose(dlg);
        dlg.SetFrameObserver([&dlg] { dlg.repaint(); });
        dlg.SetUserFolders(dir.filePath("Documents"), dir.filePath("Pictures"));
    }

    InEnglish english;
    QTemporaryDir dir;
};

TEST_F(SamePicture, PlayDrawsTheReplayedPicture) {
    const QImage expected = Screenshot();
    CVantorDlg dlg;
    Prepare(dlg);
    long long now = 0;
    auto playback = std::make_unique<CCapturePlayback>([&now] { return now; });
    std::string error;
    ASSERT_TRUE(playback->Open(DEMO, 7.5, false, &error));
    dlg.StartPlayback(std::move(playback), "demo_tones.bin");
    // The window's own ticks read the capture on the test's clock, which
    // moves on a tick's time at each turn of the event loop.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            now += 10 * MS;
            return !dlg.Stream().IsPolling();
        },
        60000));
    EXPECT_EQ(dlg.Result().frame.number, 40);
    EXPECT_EQ(WindowPicture(dlg).toImage().convertToFormat(QImage::Format_RGB32), expected);
}

TEST_F(SamePicture, CtrlSSavesTheScreenshotPicture) {
    const QImage expected = Screenshot();
    CVantorDlg dlg;
    Prepare(dlg);
    const Bytes demo = ReadBytes(QString::fromStdString(DEMO));
    dlg.Feed(demo.data(), static_cast<int>(demo.size()));
    // The focus and a selection in the COM box stay out of the picture, and
    // stay where they were.
    dlg.activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return ComEdit(dlg)->hasFocus(); }));
    ComEdit(dlg)->setSelection(1, -1);
    Press(dlg, CTRL_S);
    EXPECT_TRUE(ComEdit(dlg)->hasFocus());
    EXPECT_EQ(ComEdit(dlg)->selectedText(), "1");
    EXPECT_EQ(ComEdit(dlg)->cursorPosition(), 0);
    const QStringList pictures = QDir(dir.filePath("Pictures")).entryList(QDir::Files);
    ASSERT_EQ(pictures.size(), 1);
    const QString saved = QDir(dir.filePath("Pictures")).filePath(pictures[0]);
    ASSERT_FALSE(saved.isEmpty()) << dlg.windowTitle().toStdString();
    EXPECT_EQ(QFileInfo(saved).dir().path(), dir.filePath("Pictures"));
    EXPECT_TRUE(QFileInfo(saved).fileName().startsWith("vantor-"));
    EXPECT_TRUE(saved.endsWith(".png"));
    EXPECT_TRUE(dlg.windowTitle().contains("created the folder " + dir.filePath("Pictures") +
                                           "; saved " + saved))
        << "the folder was made for the first picture: " << dlg.windowTitle().toStdString();
    EXPECT_EQ(QImage(saved).convertToFormat(QImage::Format_RGB32), expected);
    Press(dlg, CTRL_S);
    EXPECT_TRUE(dlg.windowTitle().contains("— saved ")) << "the second goes without saying so";
}

TEST(Keys, ListedInHelpAndTheAboutBox) {
    CVantorDlg dlg;
    for (const QKeySequence& key : {CTRL_R, CTRL_S, CTRL_SPACE, PAUSE})
        EXPECT_NE(ActionFor(dlg, key), nullptr) << key.toString().toStdString();

    const std::string help = UsageText();
    CAboutDlg about;
    QString aboutText;
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        aboutText += label->text();
        EXPECT_TRUE(QRect(QPoint(0, 0), about.size()).contains(label->geometry()));
    }
    for (const char* key : {"F1", "Ctrl+Space", "Pause", "Ctrl+R", "Ctrl+S"}) {
        EXPECT_NE(help.find(key), std::string::npos) << key;
        EXPECT_TRUE(aboutText.contains(key)) << key;
    }
}

// The program itself: captures it cannot use end it with one line and 2.
TEST(Keep, UnusableCaptureEndsTheProgramWithStatusTwo) {
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("../app/vantor");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the vantor program is not built";
    QTemporaryDir dir;
    QFile(dir.filePath("empty.cap")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("taken.cap")).open(QIODevice::WriteOnly);
    const struct {
        QString args;
        QString reason;
    } cases[] = {
        {"--play '" + dir.filePath("missing.cap") + "'", "No such file or directory"},
        {"--play '" + dir.filePath("empty.cap") + "'", "is empty"},
        {"--play '" + dir.path() + "'", "not a regular file"},
        {"--record '" + dir.filePath("taken.cap") + "'", "File exists"},
        {"--record '" + dir.filePath("no-folder/new.cap") + "'", "No such file or directory"},
        {"--play '" + QString::fromStdString(DEMO) + "' --speed 5000", "--speed"},
    };
    for (const auto& c : cases) {
        const QString err = dir.filePath("err");
        const QString command =
            "QT_QPA_PLATFORM=offscreen '" + program + "' " + c.args + " 2>'" + err + "' </dev/null";
        const int status = std::system(command.toLocal8Bit().constData());
        ASSERT_TRUE(WIFEXITED(status)) << command.toStdString();
        EXPECT_EQ(WEXITSTATUS(status), 2) << command.toStdString();
        QFile errFile(err);
        errFile.open(QIODevice::ReadOnly);
        const QByteArray text = errFile.readAll();
        EXPECT_EQ(text.count('\n'), 1) << text.toStdString();
        EXPECT_TRUE(QString::fromLocal8Bit(text).contains(c.reason)) << text.toStdString();
    }
}

} // namespace

namespace {

TEST(KeepCommandLine, ReadsPlayRecordSpeedAndLoop) {
    using V = std::vector<std::string>;
    const CommandLine play =
        ParseCommandLine(V{"--play", "a.cap", "--speed=2.5", "--loop"}, 468, 478);
    EXPECT_EQ(play.error, "");
    EXPECT_EQ(play.mode, CommandLine::Run);
    EXPECT_EQ(play.playPath, "a.cap");
    EXPECT_EQ(play.speed, 2.5);
    EXPECT_TRUE(play.loop);
    const CommandLine plain = ParseCommandLine(V{"--play", "a.cap"}, 468, 478);
    EXPECT_EQ(plain.speed, 1.0);
    EXPECT_FALSE(plain.loop);
    for (const char* speed : {"0.1", "1000", "1e2"})
        EXPECT_EQ(ParseCommandLine(V{"--play", "a", "--speed", speed}, 468, 478).error, "")
            << speed;
    const CommandLine record =
        ParseCommandLine(V{"--com", "1=/dev/ttyUSB0", "--record", "r.cap"}, 468, 478);
    EXPECT_EQ(record.error, "");
    EXPECT_EQ(record.recordPath, "r.cap");

    const struct {
        V args;
        const char* error;
    } bad[] = {
        {{"--speed", "2"}, "--speed and --loop belong to --play"},
        {{"--loop"}, "--speed and --loop belong to --play"},
        {{"--play", "a", "--speed", "0.05"}, "--speed wants a number from 0.1 to 1000, not '0.05'"},
        {{"--play", "a", "--speed", "1001"}, "--speed wants a number from 0.1 to 1000, not '1001'"},
        {{"--play", "a", "--speed", "nan"}, "--speed wants a number from 0.1 to 1000, not 'nan'"},
        {{"--play", "a", "--speed", "2,5"}, "--speed wants a number from 0.1 to 1000, not '2,5'"},
        {{"--play", "a", "--speed", " 2"}, "--speed wants a number from 0.1 to 1000, not ' 2'"},
        {{"--play", "a", "--play", "b"}, "--play is given twice"},
        {{"--play", ""}, "--play needs a file name"},
        {{"--record", "a", "--record", "b"}, "--record is given twice"},
        {{"--record", "r.cap", "--play", "a"},
         "--record records a device; it cannot be combined with --play"},
        {{"--dump", "d", "--play", "a"},
         "--play and --record belong to the window, not to --dump or --screenshot"},
        {{"--screenshot", "s.png", "--record", "r"},
         "--play and --record belong to the window, not to --dump or --screenshot"},
    };
    for (const auto& c : bad)
        EXPECT_EQ(ParseCommandLine(c.args, 468, 478).error, c.error) << c.args.front();
}

} // namespace

#include "app/jobs/quitsignals.h"

#include <csignal>

namespace {

// Ctrl+C or a service manager's SIGTERM end the window's run like its exit
// button, so a recording is finished; afterwards the signals' handling is
// what it was.
TEST(Keep, QuitSignalsEndTheRunNormally) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        int quits = 0;
        {
            CQuitOnSignals quitOnSignals([&quits] { ++quits; });
            ASSERT_TRUE(quitOnSignals.IsActive());
            std::raise(signal);
            EXPECT_TRUE(ProcessEventsUntil([&] { return quits == 1; })) << signal;
        }
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}

} // namespace
