// Connecting: the failure box, the one-way switch
// to connected, the timer's polling of the port, and a capture played until
// a device is there to take its place.
#include "app/strings.h"
#include "app/window/vantordlg.h"
#include "app_english.h"
#include "app_frames.h"
#include "app_support.h"
#include "link/capture_playback.h"
#include "link/portmap.h"
#include "sim/tcp_server.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

const std::string DEMO = std::string(VANTOR_TEST_DATA) + "/demo_tones.bin";

class Connect : public testing::Test {
protected:
    // Presses 接続 with this text in the COM box; the boxes that came up.
    std::vector<ModalAnswerer::Box> Press(const QString& text) {
        ComEdit(dlg)->setText(text);
        ModalAnswerer answerer;
        ConnectButton(dlg)->click();
        return answerer.Boxes();
    }

    CVantorDlg dlg;
};

// A capture playing in the window, as `vantor --play demo_tones.bin --speed
// 10 --loop` starts it.
class ConnectWhilePlaying : public Connect {
protected:
    void SetUp() override {
        auto playback = std::make_unique<CCapturePlayback>();
        std::string error;
        ASSERT_TRUE(playback->Open(DEMO, 10.0, true, &error)) << error;
        dlg.StartPlayback(std::move(playback), "demo_tones.bin");
        ASSERT_TRUE(PlaysOn());
    }
    // Frames go on arriving from the capture.
    bool PlaysOn() {
        const long before = dlg.Result().frame.number;
        return ProcessEventsUntil([&] { return dlg.Result().frame.number > before; });
    }
    void PressCtrlSpace() {
        if (QAction* action = ActionFor(dlg, QKeySequence(Qt::CTRL | Qt::Key_Space)))
            action->trigger();
    }

    InEnglish english;
    const QString playing = QStringLiteral("Vantor \u2014 playing demo_tones.bin \u00d710 (loop)");
};

TEST_F(ConnectWhilePlaying, AFailedSwitchLeavesTheCapturePlaying) {
    const std::string refused = [] {
        CSimTcpServer probe;
        std::string error;
        probe.Listen({"127.0.0.1", "0"}, error);
        return "tcp:127.0.0.1:" + std::to_string(probe.Port());
    }();
    for (const std::string& text : {std::string("/nonexistent/tty"), std::string("0"), refused}) {
        ComEdit(dlg)->setText(QString::fromStdString(text));
        ModalAnswerer answerer;
        ConnectButton(dlg)->click();
        // A server is connected to while the capture goes on playing.
        if (answerer.Boxes().empty()) {
            EXPECT_EQ(dlg.Stream().GetState(), CLiveStream::State::Playing) << text;
            EXPECT_TRUE(dlg.windowTitle().startsWith("Vantor \u2014 connecting: "))
                << dlg.windowTitle().toStdString();
            ASSERT_TRUE(ProcessEventsUntil([&] { return !answerer.Boxes().empty(); }, 15000));
        }
        ASSERT_EQ(answerer.Boxes().size(), 1u) << text;
        EXPECT_EQ(answerer.Boxes()[0].text, UiText(TEXT_OPEN_FAILED)) << text;
        EXPECT_EQ(dlg.Stream().GetState(), CLiveStream::State::Playing) << text;
        EXPECT_EQ(dlg.windowTitle(), playing) << text;
        EXPECT_TRUE(PlaysOn()) << text;
    }
    // Ctrl+Space still pauses the capture, and resumes it.
    PressCtrlSpace();
    EXPECT_EQ(dlg.windowTitle(), "Vantor \u2014 demo_tones.bin \u00d710 (loop) paused");
    PressCtrlSpace();
    EXPECT_EQ(dlg.windowTitle(), playing);
    EXPECT_TRUE(PlaysOn());
}

TEST_F(ConnectWhilePlaying, ADeviceThatOpensTakesTheCapturesPlace) {
    PtyMaster pty;
    ASSERT_TRUE(pty.IsOpen());
    EXPECT_TRUE(Press(QString::fromStdString(pty.SlavePath())).empty());
    EXPECT_EQ(dlg.Stream().GetState(), CLiveStream::State::Receiving);
    EXPECT_FALSE(StreamTitle(dlg).playback.has_value());
    EXPECT_TRUE(dlg.Stream().IsPolling());
    EXPECT_FALSE(dlg.windowTitle().contains("demo_tones.bin")) << dlg.windowTitle().toStdString();
    // The device's frames are the first since it opened, one after the
    // other: no frame of the capture came before or between them.
    for (const int offset : {-200, -150}) {
        const Bytes frame = ToneFrame(offset);
        ASSERT_TRUE(pty.WriteAll(frame.data(), static_cast<int>(frame.size())));
        ASSERT_TRUE(ProcessEventsUntil([&] { return StrongestBin(dlg) == 512 + offset; }))
            << "the device's frame was not shown";
    }
    EXPECT_EQ(dlg.Result().frame.number, 2) << "the capture is read no more";
}

TEST_F(Connect, FailureShowsTheBoxAndChangesNothing) {
    // Leave the receiver mid-hunt, to see that a failure does not reset it.
    const unsigned char partial[] = {0x55, 0x03, 0x0D};
    dlg.Feed(partial, 3);
    for (const char* text : {"0", "2147483648", "/nonexistent/tty", "99999"}) {
        const auto boxes = Press(QString::fromUtf8(text));
        ASSERT_EQ(boxes.size(), 1u) << text;
        EXPECT_EQ(boxes[0].title, QString::fromUtf8(TEXT_APP_TITLE));
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(TEXT_OPEN_FAILED));
        EXPECT_EQ(boxes[0].buttons, static_cast<int>(QMessageBox::Ok));
        EXPECT_FALSE(dlg.Stream().IsLive()) << text;
        EXPECT_FALSE(dlg.Stream().IsPolling()) << text;
    }
    // The receiver kept its place: the rest of a sync word and a payload
    // complete the frame begun before the failures.
    const Bytes frame = ToneFrame(60);
    dlg.Feed(frame.data() + 2, FRAME_BYTES - 2);
    EXPECT_EQ(dlg.Result().frame.number, 1);
    EXPECT_EQ(StrongestBin(dlg), 512 + 60);
}

TEST_F(Connect, RetryAfterFailureThenTheSameTextDoesNothing) {
    PtyMaster pty;
    ASSERT_TRUE(pty.IsOpen());
    EXPECT_EQ(Press("7").size(), 1u) << "COM 7 is not mapped yet";
    PortMap ports;
    ports.Map(7, pty.SlavePath());
    dlg.SetPortMap(ports);
    // A frame begun before the connect: its first two bytes.
    const Bytes frame = ToneFrame(60);
    dlg.Feed(frame.data(), 2);

    EXPECT_TRUE(Press(" 7").empty());
    EXPECT_TRUE(dlg.Stream().IsLive());
    EXPECT_TRUE(dlg.Stream().IsPolling());
    // The receiver starts afresh: the frame's rest is no frame.
    dlg.Feed(frame.data() + 2, FRAME_BYTES - 2);
    EXPECT_EQ(dlg.Result().frame.number, 0) << "the receiver starts afresh";

    // Connected: the same port again does nothing, by number or by path.
    dlg.Feed(frame.data(), 2);
    EXPECT_TRUE(Press("7").empty());
    EXPECT_TRUE(Press(QString::fromStdString(pty.SlavePath())).empty());
    dlg.Feed(frame.data() + 2, FRAME_BYTES - 2);
    EXPECT_EQ(dlg.Result().frame.number, 1) << "nothing was reset";
    EXPECT_EQ(StrongestBin(dlg), 512 + 60);
    // A port that does not open says so, and the open one stays.
    EXPECT_EQ(Press("0").size(), 1u);
    EXPECT_TRUE(dlg.Stream().IsLive());
    EXPECT_TRUE(dlg.Stream().IsPolling());
    EXPECT_EQ(StreamTitle(dlg).source->name.toStdString(), pty.SlavePath());
}

TEST_F(Connect, FramesFromThePortReachTheViews) {
    PtyMaster pty;
    ASSERT_TRUE(pty.IsOpen());
    ShowAndExpose(dlg);
    // The box takes a device node as well as a number.
    EXPECT_TRUE(Press(QString::fromStdString(pty.SlavePath())).empty());
    ASSERT_TRUE(dlg.Stream().IsLive());

    const PaintCounter paints(dlg, [&] { return dlg.Result().frame.number == 2; });
    const Bytes stream = Bytes{0x41, 0x42} + ToneFrame(100) + ToneFrame(100);
    ASSERT_TRUE(pty.WriteAll(stream.data(), static_cast<int>(stream.size())));
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Result().frame.number == 2; }));
    EXPECT_EQ(StrongestBin(dlg), 612);
    // The paint that follows lists the tone as the strongest peak.
    ASSERT_TRUE(ProcessEventsUntil([&] { return paints.Count() > 0; }));
    const CRect spectrum = dlg.Canvas().ViewRect(CViewCanvas::SPECTRUM);
    const QImage& image = dlg.Canvas().BackingImage();
    bool text = false;
    for (int y = spectrum.top; y < spectrum.top + 14; ++y)
        for (int x = spectrum.left + 20; x < spectrum.left + 120; ++x)
            text = text || image.pixel(x, y) == qRgb(200, 200, 200);
    EXPECT_TRUE(text) << "the peak list's first row is drawn";
}

} // namespace
