// The window under faults: a device that disappears while connected, streams
// of junk, sizes down to nothing while frames arrive, and mouse positions far
// outside the window.
#include "app/window/vantordlg.h"
#include "app_frames.h"
#include "app_support.h"
#include "link/tick.h"
#include "plot/plotlayout.h"
#include "plot/viewstate.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

// Hands a stream over as the timer would, at most one tick's worth a call,
// and lets the window paint in between.
void FeedInTicks(CVantorDlg& dlg, const Bytes& stream) {
    for (std::size_t at = 0; at < stream.size(); at += MAX_BYTES_PER_TICK) {
        const std::size_t n = std::min<std::size_t>(MAX_BYTES_PER_TICK, stream.size() - at);
        dlg.Feed(stream.data() + at, static_cast<int>(n));
        QApplication::processEvents();
    }
}

void ExpectSaneViewState(const CVantorDlg& dlg, const std::string& where) {
    const BinRange bins = dlg.Canvas().View().bins;
    EXPECT_LE(0, bins.first) << where;
    EXPECT_LE(bins.first, bins.last) << where;
    EXPECT_LE(bins.last, LAST_BIN) << where;
    EXPECT_GE(dlg.Canvas().View().scopeGain, SCOPE_GAIN_MIN) << where;
    EXPECT_LE(dlg.Canvas().View().scopeGain, SCOPE_GAIN_MAX) << where;
}

// Connects the window to `path`, sends two frames and half of a third, and
// waits until the receiver is inside that third frame.
void ConnectAndStopMidFrame(CVantorDlg& dlg, PtyMaster& pty, const std::string& path) {
    {
        ModalAnswerer answerer;
        ComEdit(dlg)->setText(QString::fromStdString(path));
        ConnectButton(dlg)->click();
        ASSERT_TRUE(answerer.Boxes().empty());
    }
    ASSERT_TRUE(dlg.Stream().IsLive());
    const Bytes frames = ToneFrame(100) + ToneFrame(-40);
    ASSERT_TRUE(pty.WriteAll(frames.data(), static_cast<int>(frames.size())));
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Result().frame.number == 2; }));
    const Bytes half = Head(ToneFrame(7), 3000);
    ASSERT_TRUE(pty.WriteAll(half.data(), static_cast<int>(half.size())));
    ASSERT_TRUE(ProcessEventsUntil([&] { return ReadsInsideAFrame(dlg); }, 10000));
}

TEST(DeviceGone, WindowStaysQuietAndResponsive) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    auto pty = std::make_unique<PtyMaster>();
    ASSERT_TRUE(pty->IsOpen());
    // A second window reads a device by a name, as udev gives one, and
    // watches for it after the loss; both devices go in the same moment.
    QTemporaryDir names;
    const std::string name = names.filePath("receiver").toStdString();
    auto named = std::make_unique<PtyMaster>();
    std::filesystem::create_symlink(named->SlavePath(), name);
    CVantorDlg watching;
    ASSERT_NO_FATAL_FAILURE(ConnectAndStopMidFrame(dlg, *pty, pty->SlavePath()));
    ASSERT_NO_FATAL_FAILURE(ConnectAndStopMidFrame(watching, *named, name));
    // The devices go away in the middle of a frame.
    pty.reset();
    named.reset();
    std::filesystem::remove(name);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !watching.Stream().IsLive(); }));
    ASSERT_TRUE(WatchesForTheDevice(watching));

    bool timerFired = false;
    QTimer::singleShot(2500, [&] { timerFired = true; });
    const double cpuUsed = CpuSecondsWhileIdle(5000);
    // A window watching for the device to come back uses next to nothing; a
    // loop spinning on the port's hang-up would use the whole core.
    EXPECT_LT(cpuUsed, 0.5 * 5.0) << "CPU seconds over 5 s without a device";
    RecordProperty("cpu_ms_over_5s", static_cast<int>(cpuUsed * 1000));
    EXPECT_TRUE(WatchesForTheDevice(watching)) << "still watching";
    EXPECT_EQ(watching.Result().frame.number, 2);
    EXPECT_TRUE(timerFired) << "events are still processed";
    EXPECT_TRUE(Repaints(dlg));
    // The loss ends the connection; the views keep their picture.
    EXPECT_FALSE(dlg.Stream().IsLive());
    EXPECT_FALSE(dlg.Stream().IsPolling());
    EXPECT_FALSE(WatchesForTheDevice(dlg)) << "a pseudo-terminal's number goes to the next one";
    EXPECT_EQ(dlg.Result().frame.number, 2);
    EXPECT_TRUE(Repaints(dlg));
    EXPECT_EQ(StrongestBin(dlg), 512 - 40) << "the views keep the last block";

    // 接続 with a new device on another terminal connects to it.
    PtyMaster other;
    ASSERT_TRUE(other.IsOpen());
    {
        ModalAnswerer answerer;
        ComEdit(dlg)->setText(QString::fromStdString(other.SlavePath()));
        ConnectButton(dlg)->click();
        EXPECT_TRUE(answerer.Boxes().empty());
    }
    const Bytes more = ToneFrame(3);
    ASSERT_TRUE(other.WriteAll(more.data(), static_cast<int>(more.size())));
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Result().frame.number == 1; }))
        << "the new device's first frame";
    EXPECT_TRUE(Repaints(dlg));
    EXPECT_EQ(StrongestBin(dlg), 512 + 3);
}

// A frame whose payload bytes all lie outside 0x20..0x9F, cycling through
// every such value.
Bytes OutOfRangeFrame(bool narrow) {
    Bytes frame = ToneFrame(0, narrow);
    int value = 0;
    for (std::size_t i = SYNC_BYTES; i < frame.size(); ++i) {
        frame[i] = static_cast<unsigned char>(value);
        value = value == 0x1F ? 0xA0 : (value + 1) & 0xFF;
    }
    return frame;
}

Bytes Repeated(const Bytes& unit, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i)
        out = out + unit;
    return out;
}

// Noise of every byte value but 0x0A: no sync word can ever complete.
Bytes NoiseWithoutLineFeeds(int size) {
    std::mt19937 random(20240611);
    Bytes out;
    while (static_cast<int>(out.size()) < size) {
        const auto b = static_cast<unsigned char>(random() & 0xFF);
        if (b != 0x0A)
            out.push_back(b);
    }
    return out;
}

TEST(Junk, StreamsGiveTheFramesTheRulesSay) {
    // A stream of nothing but sync words: the first starts a frame, whose
    // payload is the next 2048 sync words; the one after it starts the next.
    const int syncsPerFrame = FRAME_BYTES / SYNC_BYTES;
    const struct {
        const char* name;
        Bytes stream;
        long frames;
        int narrow; // span flag at the end, -1 when none was seen
    } cases[] = {
        {"noise", NoiseWithoutLineFeeds(100000), 0, -1},
        {"only 0xFF", Bytes(50000, 0xFF), 0, -1},
        {"only zeros", Bytes(50000, 0x00), 0, -1},
        {"wide sync words", Repeated({0x03, 0x0D, 0x0A}, 3 * syncsPerFrame), 3, 0},
        {"narrow sync words", Repeated({0x0A, 0x0D, 0x0A}, 3 * syncsPerFrame), 3, 1},
        {"wide sync words, one short of a frame",
         Repeated({0x03, 0x0D, 0x0A}, 2 * syncsPerFrame - 1), 1, 0},
        {"payloads out of range",
         OutOfRangeFrame(false) + OutOfRangeFrame(true) + OutOfRangeFrame(false), 3, 0},
    };
    for (const auto& c : cases) {
        CVantorDlg dlg;
        ShowAndExpose(dlg);
        FeedInTicks(dlg, c.stream);
        EXPECT_EQ(dlg.Result().frame.number, c.frames) << c.name;
        if (c.narrow >= 0) {
            EXPECT_EQ(dlg.Result().frame.narrow, c.narrow) << c.name;
        }
        // The views show the last block decoded, or silence when none was:
        // the frame's bytes alone, given to another window, decode to it.
        SampleBlock last{};
        if (c.frames > 0) {
            const long long end = dlg.Result().frame.end;
            ASSERT_GE(end, FRAME_BYTES) << c.name;
            ASSERT_LE(end, static_cast<long long>(c.stream.size())) << c.name;
            CVantorDlg alone;
            alone.Feed(c.stream.data() + end - FRAME_BYTES, FRAME_BYTES);
            ASSERT_EQ(alone.Result().frame.number, 1) << c.name;
            last = alone.Result().frame.samples;
        }
        const SampleBlock& shown = dlg.Result().frame.samples;
        EXPECT_EQ(0, std::memcmp(shown.re, last.re, sizeof last.re)) << c.name;
        EXPECT_EQ(0, std::memcmp(shown.im, last.im, sizeof last.im)) << c.name;
        EXPECT_TRUE(Repaints(dlg)) << c.name;
        EXPECT_FALSE(dlg.Canvas().BackingImage().isNull()) << c.name;
    }
}

TEST(Sizes, DownToNothingAndBackWhileFramesArrive) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    // Below the window's least size, as a window manager that ignores it (a
    // tiling one) may make it.
    dlg.setMinimumSize(0, 0);
    const QSize start = dlg.size();
    const QSize sizes[] = {{1, 1},  {start.width(), 0}, {0, 0}, {0, start.height()}, {1, 79},
                           {1, 80}, {3000, 1},          start};
    const Bytes frame = ToneFrame(25);
    long frames = 0;
    for (const QSize& size : sizes) {
        const std::string name =
            std::to_string(size.width()) + " x " + std::to_string(size.height());
        dlg.resize(size);
        QApplication::processEvents();
        // Half a frame before a paint and half after it. A window of no
        // area is not painted at all.
        dlg.Feed(frame.data(), 3000);
        EXPECT_EQ(Repaints(dlg), !dlg.size().isEmpty()) << name;
        dlg.Feed(frame.data() + 3000, FRAME_BYTES - 3000);
        EXPECT_EQ(dlg.Result().frame.number, ++frames) << name;
        dlg.repaint();
        QApplication::processEvents();

        const double dpr = dlg.devicePixelRatioF();
        const CRect client{0, 0, static_cast<int>(dlg.width() * dpr),
                           static_cast<int>(dlg.height() * dpr)};
        const PlotLayout layout = ComputePlotLayout(client);
        EXPECT_EQ(dlg.Canvas().ViewRect(CViewCanvas::SPECTRUM), layout.spectrum) << name;
        EXPECT_EQ(dlg.Canvas().ViewRect(CViewCanvas::SCOPE), layout.scope) << name;
        EXPECT_EQ(dlg.Canvas().ViewRect(CViewCanvas::WATERFALL), layout.waterfall) << name;
    }
    // Back at the start size everything is as big as it should be again.
    ASSERT_EQ(dlg.size(), start);
    const CRect waterfall = dlg.Canvas().ViewRect(CViewCanvas::WATERFALL);
    EXPECT_EQ(ViewPicture(dlg, CViewCanvas::WATERFALL).size(),
              QSize(waterfall.Width(), waterfall.Height()));
    EXPECT_EQ(StrongestBin(dlg), 512 + 25);
    // The lines span the width again: the tone's bin 537 lights its column,
    // x = 537 * width / 1024, in the picture at the start size.
    const QImage picture = ViewPicture(dlg, CViewCanvas::WATERFALL);
    const int column = 537 * picture.width() / 1024;
    bool drawn = false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = column - 2; x <= column + 2; ++x)
            drawn = drawn || picture.pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_TRUE(drawn) << "the tone's column";
}

// A window whose spectrum is 600 pixels wide (scope 480..600 x 40..160).
class FarMouse : public testing::Test {
protected:
    void SetUp() override { ResizeClient(dlg, 600, 480); }

    void Send(QEvent::Type type, Qt::MouseButton button, QPointF at) {
        QMouseEvent event(type, at, at, button, button, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &event);
    }

    CVantorDlg dlg;
};

TEST_F(FarMouse, HandlersTakeAnyPoint) {
    const int far[] = {INT_MIN, INT_MIN + 1, -1000000, -1, 0, 599, 600, 1000000, INT_MAX};
    for (int x : far) {
        for (int y : far) {
            const std::string where = std::to_string(x) + ", " + std::to_string(y);
            MoveMouse(dlg, CPoint{x, y});
            EXPECT_EQ(dlg.Canvas().View().cursorX, x) << where;
            EXPECT_FALSE(FreqEdit(dlg)->text().isEmpty()) << where;
            Click(dlg, Qt::LeftButton, CPoint{x, y});
            ExpectSaneViewState(dlg, where);
            Click(dlg, Qt::RightButton, CPoint{x, y});
            ExpectSaneViewState(dlg, where);
        }
    }
}

TEST_F(FarMouse, EventsFarOutsideTheWindow) {
    const double far[] = {-INFINITY, -1e12,        -3e9, -2147483648.0, -70000,
                          1e5,       2147483647.0, 3e9,  1e12,          INFINITY};
    for (double x : far) {
        for (double y : {-1e12, -5.0, 300.0, 1e12}) {
            const std::string where = std::to_string(x) + ", " + std::to_string(y);
            Send(QEvent::MouseMove, Qt::NoButton, QPointF(x, y));
            // The pointer is on the side it really is, however far.
            EXPECT_EQ(dlg.Canvas().View().cursorX > 0, x > 0) << where;
            Send(QEvent::MouseButtonPress, Qt::LeftButton, QPointF(x, y));
            ExpectSaneViewState(dlg, where);
            Send(QEvent::MouseButtonPress, Qt::RightButton, QPointF(x, y));
            ExpectSaneViewState(dlg, where);
        }
    }
}

TEST_F(FarMouse, TenThousandClicksKeepTheRangeOrdered) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> xs(-600, 1200);
    std::uniform_int_distribution<int> ys(-100, 600);
    for (int click = 0; click < 10000; ++click) {
        const CPoint at{xs(random), ys(random)};
        if (click % 2 == 0)
            Click(dlg, Qt::LeftButton, at);
        else
            Click(dlg, Qt::RightButton, at);
        const BinRange bins = dlg.Canvas().View().bins;
        ASSERT_TRUE(0 <= bins.first && bins.first <= bins.last && bins.last <= LAST_BIN)
            << "click " << click << " at " << at.x << ", " << at.y << ": " << bins.first << ".."
            << bins.last;
    }
}

} // namespace
