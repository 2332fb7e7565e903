// Keeping what was seen, in the window: recording the stream from a device,
// playing a capture, holding the live picture and saving it.
#include "app/aboutdlg.h"
#include "app/commandline.h"
#include "app/dump.h"
#include "app/screenshot.h"
#include "app/startcaptures.h"
#include "app/vantordlg.h"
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

Bytes ReadBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The window's action that the key triggers.
QAction* ActionFor(CVantorDlg& dlg, const QKeySequence& key) {
    for (QAction* action : dlg.actions())
        if (action->shortcuts().contains(key))
            return action;
    return nullptr;
}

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
        dlg.ComEdit()->setText(QString::fromStdString(pty.SlavePath()));
        dlg.ConnectButton()->click();
        ASSERT_TRUE(dlg.IsConnected());
    }
    // Sends the bytes and waits until the window has received `frames` in all.
    void Send(const Bytes& bytes, long frames) {
        ASSERT_TRUE(pty.WriteAll(bytes.data(), static_cast<int>(bytes.size())));
        ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.FramesReceived() == frames; }, 10000))
            << dlg.FramesReceived() << " of " << frames;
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
    ASSERT_TRUE(dlg.Recording().IsRecording());
    const QString path = dlg.Recording().Path();
    EXPECT_EQ(QFileInfo(path).dir().path(), dir.filePath("Documents"));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("vantor-"));
    EXPECT_TRUE(dlg.windowTitle().contains("recording " + QFileInfo(path).fileName()))
        << dlg.windowTitle().toStdString();

    // Odd edges on purpose: the capture is the bytes, not the frames.
    const Bytes sent = ToneFrame(100) + ToneFrame(-200, true) + ToneFrame(300) + Bytes{0x03};
    Send(sent, 4);
    Press(dlg, CTRL_R);
    EXPECT_FALSE(dlg.Recording().IsRecording());
    EXPECT_TRUE(dlg.windowTitle().contains("recorded ")) << dlg.windowTitle().toStdString();
    ASSERT_TRUE(ProcessEventsUntil([&] { return ReadBytes(path).size() >= sent.size(); }, 10000));
    EXPECT_EQ(ReadBytes(path), sent);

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
    Send(ToneFrame(7), 5);
    Press(dlg, CTRL_R);
    EXPECT_EQ(Captures().size(), 2);
    EXPECT_NE(dlg.Recording().Path(), path);
}

TEST_F(Live, FullDiskStopsTheRecordingOnceAndTheViewGoesOn) {
    dlg.Recording().Start(
        CCaptureWriter::Adopt(open("/dev/full", O_WRONLY | O_CLOEXEC), "/dev/full"));
    Send(ToneFrame(100), 1);
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return dlg.windowTitle().contains("recording stopped"); }, 10000));
    EXPECT_EQ(dlg.windowTitle(),
              "Vantor \u2014 recording stopped: cannot write /dev/full: No space left on device");
    Send(ToneFrame(-50), 2);
    EXPECT_EQ(StrongestBin(dlg), 462);
    EXPECT_TRUE(dlg.IsPolling());
}

TEST_F(Live, HoldKeepsThePictureWhileFramesAreCounted) {
    ShowAndExpose(dlg);
    Send(ToneFrame(100), 1);
    ProcessEventsUntil([] { return false; }, 100);
    const CRect spectrum = dlg.Plot(CVantorDlg::SPECTRUM).GetRect();
    const CPoint inside{spectrum.left + spectrum.Width() / 3, spectrum.top + 20};
    dlg.OnMouseMove(inside);
    const QString readout = dlg.FreqEdit()->text();

    // Recorded as well while held.
    Press(dlg, CTRL_R);
    Press(dlg, CTRL_SPACE);
    EXPECT_TRUE(dlg.IsHeld());
    // The views' part of the window: the controls above them are the
    // window system's to draw.
    const QImage shown = dlg.BackingImage();
    const QRect views(0, spectrum.top, shown.width(), shown.height() - spectrum.top);
    const QImage before = shown.copy(views);
    // Frames of another span and tone arrive and are counted, nothing else.
    Send(ToneFrame(200, true) + ToneFrame(300, true), 3);
    ProcessEventsUntil([] { return false; }, 200);
    EXPECT_EQ(StrongestBin(dlg), 612);
    EXPECT_EQ(dlg.BackingImage().copy(views), before);
    EXPECT_TRUE(dlg.windowTitle().contains("hold")) << dlg.windowTitle().toStdString();
    ProcessEventsUntil([&] { return dlg.windowTitle().contains("frames since: 2"); }, 3000);
    EXPECT_TRUE(dlg.windowTitle().contains("frames since: 2")) << dlg.windowTitle().toStdString();

    // The held picture still answers the mouse, in the span it shows.
    dlg.OnMouseMove(inside);
    EXPECT_EQ(dlg.FreqEdit()->text(), readout);
    dlg.OnLButtonDown(inside);
    EXPECT_NE(dlg.Bins(), (BinRange{0, 1023}));
    const CRect scope = dlg.Plot(CVantorDlg::SCOPE).GetRect();
    dlg.OnLButtonDown(CPoint{scope.left + 5, scope.top + 5});
    EXPECT_NE(dlg.ScopeGain(), 1.0);

    // Released: the newest block, at once.
    Press(dlg, CTRL_R);
    const Bytes whileHeld = ToneFrame(200, true) + ToneFrame(300, true);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return ReadBytes(dlg.Recording().Path()).size() >= whileHeld.size(); }, 10000));
    EXPECT_EQ(ReadBytes(dlg.Recording().Path()), whileHeld);

    Press(dlg, PAUSE);
    EXPECT_FALSE(dlg.IsHeld());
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
    EXPECT_FALSE(dlg.Recording().IsRecording());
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

// A window playing a capture on a clock the test moves; the tick is called
// directly, ten milliseconds of that clock apart.
class Play : public testing::Test {
protected:
    void Start(CVantorDlg& window, const std::string& path, double speed, bool loop,
               const QString& name = {}) {
        auto playback = std::make_unique<CCapturePlayback>([this] { return now; });
        std::string error;
        ASSERT_TRUE(playback->Open(path, speed, loop, &error)) << error;
        window.StartPlayback(std::move(playback),
                             name.isEmpty() ? QFileInfo(QString::fromStdString(path)).fileName()
                                            : name);
    }
    void Run(CVantorDlg& window, long long ms) {
        for (long long t = 0; t < ms && window.IsPolling(); t += 10) {
            now += 10 * MS;
            window.OnTimer();
        }
    }

    InEnglish english;
    long long now = 5000 * MS;
    CVantorDlg dlg;
};

TEST_F(Play, SpeedPacesTheFrames) {
    const struct {
        double speed;
        long long ms;
    } cases[] = {{0.5, 4000}, {1.0, 3000}, {10.0, 2000}, {100.0, 1000}};
    for (const auto& c : cases) {
        CVantorDlg window;
        Start(window, DEMO, c.speed, true);
        Run(window, c.ms);
        const long long bytes =
            static_cast<long long>(LINE_BYTES_PER_SECOND * c.speed) * c.ms / 1000;
        const long expected = static_cast<long>(bytes / FRAME_BYTES);
        EXPECT_GE(window.FramesReceived(), expected - 1) << c.speed;
        EXPECT_LE(window.FramesReceived(), expected) << c.speed;
    }
}

TEST_F(Play, PauseStopsTheFrameCount) {
    Start(dlg, DEMO, 10.0, false);
    Run(dlg, 1000);
    const long frames = dlg.FramesReceived();
    EXPECT_EQ(frames, 37); // 230400 bytes
    Press(dlg, CTRL_SPACE);
    EXPECT_TRUE(dlg.windowTitle().contains("paused")) << dlg.windowTitle().toStdString();
    Run(dlg, 5000);
    EXPECT_EQ(dlg.FramesReceived(), frames);
    Press(dlg, PAUSE);
    EXPECT_EQ(dlg.windowTitle(), "Vantor \u2014 playing demo_tones.bin \u00d710");
    Run(dlg, 1000);
    EXPECT_EQ(dlg.FramesReceived(), 40);
}

TEST_F(Play, EndsOrLoops) {
    Start(dlg, THREE_FRAMES, 10.0, false);
    Run(dlg, 3000);
    EXPECT_EQ(dlg.FramesReceived(), 3);
    EXPECT_FALSE(dlg.IsPolling());
    EXPECT_FALSE(dlg.IsConnected()) << "the connect button may open a device";
    EXPECT_EQ(dlg.windowTitle(), "Vantor \u2014 link_capture_wide_3frames.bin \u00d710 ended");

    CVantorDlg looping;
    Start(looping, THREE_FRAMES, 10.0, true, "three.bin");
    Run(looping, 3000);
    // 691200 bytes: 37 passes and a half. Every pass gives its three frames.
    EXPECT_EQ(looping.FramesReceived(), 37 * 3 + 1);
    EXPECT_TRUE(looping.IsPolling());
    EXPECT_EQ(looping.windowTitle(), "Vantor \u2014 playing three.bin \u00d710 (loop)");
}

// A capture cut in the middle of a frame: looping must not complete that
// frame with the capture's first bytes.
TEST_F(Play, LoopNeverJoinsTheEndToTheStart) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.cap");
    const Bytes capture =
        Bytes{0x20, 0x41} + ToneFrame(100) + ToneFrame(100) + Head(ToneFrame(100), 3000);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(capture.data()),
                   static_cast<qint64>(capture.size()));
    }
    Start(dlg, path.toStdString(), 20.0, true);
    long frames = 0;
    const CCapturePlayback* playback = dlg.Playback();
    ASSERT_NE(playback, nullptr);
    while (playback->Pass() < 10) {
        Run(dlg, 10);
        if (dlg.FramesReceived() != frames) {
            frames = dlg.FramesReceived();
            ASSERT_EQ(StrongestBin(dlg), 612) << "frame " << frames;
        }
    }
    // Two whole frames a pass, and nothing made of two passes.
    EXPECT_GE(frames, 2 * playback->Pass());
    EXPECT_LE(frames, 2 * playback->Pass() + 2);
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
    while (dlg.IsPolling()) {
        now += 10 * MS;
        dlg.OnTimer();
    }
    EXPECT_EQ(dlg.FramesReceived(), 40);
    EXPECT_EQ(dlg.grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
}

TEST_F(SamePicture, CtrlSSavesTheScreenshotPicture) {
    const QImage expected = Screenshot();
    CVantorDlg dlg;
    Prepare(dlg);
    const Bytes demo = ReadBytes(QString::fromStdString(DEMO));
    dlg.ProcessBytes(demo.data(), static_cast<int>(demo.size()));
    Press(dlg, CTRL_S);
    const QString saved = dlg.SavedPicture();
    ASSERT_FALSE(saved.isEmpty()) << dlg.windowTitle().toStdString();
    EXPECT_EQ(QFileInfo(saved).dir().path(), dir.filePath("Pictures"));
    EXPECT_TRUE(QFileInfo(saved).fileName().startsWith("vantor-"));
    EXPECT_TRUE(saved.endsWith(".png"));
    EXPECT_TRUE(dlg.windowTitle().contains("saved " + saved)) << dlg.windowTitle().toStdString();
    EXPECT_EQ(QImage(saved).convertToFormat(QImage::Format_RGB32), expected);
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

#include "app/quitsignals.h"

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
