// What the window shows on screen after each paint is the picture a full
// paint of the views would show: also when the views are drawn straight
// into the window system's image over the painted region only, and when the
// waterfall reaches the screen by moving the picture already there one line
// down and sending only its new top line. Run on the offscreen platform, and
// on an X server where the test set-up has one (Xvfb), at scales 1 and 2
// (what a Wayland compositor shows: app_wayland_screen_test.cpp).
#include "app/window/vantordlg.h"
#include "app_frames.h"
#include "app_support.h"
#include "plot/timescale.h"
#include "screen_compare.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QSlider>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace {

// The window, noting how each paint's region covered the waterfall.
class WatchedWindow : public CVantorDlg {
public:
    int paints = 0;
    // Paints that sent only part of the waterfall, its top row among it.
    int partialWaterfallPaints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        const CRect r = Canvas().ViewRect(CViewCanvas::WATERFALL);
        const double dpr = devicePixelRatioF();
        const QRect waterfall(
            QPoint(static_cast<int>(r.left / dpr), static_cast<int>(r.top / dpr)),
            QPoint(static_cast<int>(r.right / dpr) - 1, static_cast<int>(r.bottom / dpr) - 1));
        if (!(QRegion(waterfall) - event->region()).isEmpty() &&
            event->region().contains(waterfall.topLeft()))
            ++partialWaterfallPaints;
        ++paints;
        CVantorDlg::paintEvent(event);
    }
};

// Feeds one frame, lets it be painted, and compares the three views on
// screen, in device pixels, with the picture a full paint would show.
void FrameShowsTheViews(WatchedWindow& dlg, int offset, const std::string& step) {
    const int paintsBefore = dlg.paints;
    const Bytes frame = ToneFrame(offset, offset % 2 != 0);
    dlg.Feed(frame.data(), static_cast<int>(frame.size()));
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.paints > paintsBefore; })) << step;
    QApplication::processEvents();
    // The offscreen platform's screen is the window's image itself (and its
    // grab comes in logical pixels); an X server's is its own.
    const QImage screen =
        QGuiApplication::platformName() == "offscreen"
            ? dlg.Canvas().BackingImage()
            : dlg.screen()->grabWindow(dlg.winId(), 0, 0, dlg.width(), dlg.height()).toImage();
    const QImage expected = dlg.Canvas().ViewsPicture();
    ASSERT_GE(screen.width(), expected.width()) << step;
    ASSERT_GE(screen.height(), expected.height()) << step;
    for (int view : {CViewCanvas::SPECTRUM, CViewCanvas::SCOPE, CViewCanvas::WATERFALL})
        ASSERT_EQ(FirstDifference(screen, expected, DefinedPart(dlg, view)), "")
            << step << ", view " << view;
}

TEST(ScreenPicture, EveryPaintShowsTheViews) {
    WatchedWindow dlg;
    ShowAndExpose(dlg);
    // Down to sizes below the window's least, as a window manager that
    // ignores it (a tiling one) may make it.
    dlg.setMinimumSize(0, 0);
    // The screen is grabbed in device pixels. The waterfall scrolls where a
    // line is a whole number of logical pixels high and the sizes below put
    // the view's edges on logical pixels: at scales 1 and 2.
    const double dpr = dlg.devicePixelRatioF();
    const bool scrolls = dpr == 1.0 || dpr == 2.0;
    auto resize = [&](int width, int height) {
        dlg.resize(width, height);
        EXPECT_TRUE(ProcessEventsUntil([&] {
            return dlg.Canvas().ViewRect(CViewCanvas::SPECTRUM).right ==
                   static_cast<int>(width * dpr);
        })) << "no layout for "
            << width << " x " << height;
    };
    int offset = 0;
    auto frames = [&](int count, const std::string& step) {
        for (int i = 0; i < count && !testing::Test::HasFatalFailure(); ++i)
            FrameShowsTheViews(dlg, (offset++ % 300) - 150, step + ", frame " + std::to_string(i));
    };
    frames(12, "start size");

    resize(600, 420);
    frames(12, "larger");
    const int rowsAfterGrowing = dlg.partialWaterfallPaints;
    if (scrolls) {
        EXPECT_GT(rowsAfterGrowing, 0) << "the waterfall is scrolled rather than sent again";
    }

    // Zoomed in and out, the colour offset moved, the cursor in the spectrum.
    const CPoint inSpectrum{static_cast<int>(300 * dpr), static_cast<int>(100 * dpr)};
    Click(dlg, Qt::LeftButton, inSpectrum);
    frames(4, "zoomed in");
    MoveMouse(dlg, CPoint{static_cast<int>(120 * dpr), static_cast<int>(100 * dpr)});
    ColorSlider(dlg)->setValue(40);
    frames(4, "cursor and colour");
    Click(dlg, Qt::RightButton, inSpectrum);
    frames(4, "zoomed out");

    // A picture taken of the window is painted without reaching the screen.
    dlg.grab();
    frames(4, "after a grab");

    // Shrunk: the waterfall's row lies beyond its new surface for a while,
    // and the view is shown whole until its picture is complete again.
    resize(420, 200);
    frames(110, "smaller");

    // Far enough for the waterfall's row to wrap round its surface.
    resize(300, 120);
    frames(70, "small, wrapping");
    if (scrolls) {
        EXPECT_GT(dlg.partialWaterfallPaints, rowsAfterGrowing);
    }

    // The time scale: new marks come in at the top and their labels move
    // down with their lines, over two marks' worth of lines.
    resize(600, 420);
    DisplaySettings display = dlg.Display();
    display.timeScale = true;
    dlg.ApplyDisplay(display);
    const int partialBeforeTimeScale = dlg.partialWaterfallPaints;
    frames(2 * LinesPerMark(dlg.Canvas().Scale()) + 10, "time scale");
    if (scrolls) {
        EXPECT_GT(dlg.partialWaterfallPaints, partialBeforeTimeScale);
    }
}

} // namespace
