// The views alone, in a bare widget of their own: laid out for the widget's
// size, a frame repaints the three views, what reaches the widget's picture is
// the reference picture, and the mouse's readout follows the span of the frame
// shown.
#include "app/window/viewcanvas.h"
#include "app_frames.h"
#include "app_support.h"
#include "plot/labels.h"
#include "plot/plotlayout.h"

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class CanvasWidget : public QWidget {
public:
    CanvasWidget() : canvas(*this, pipeline) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(600, 480);
        canvas.Layout();
    }

    // A frame of the block for the views, of the span given.
    void Show(const SampleBlock& block, int narrow = 0) {
        pipeline.Take(FrameOf(block, narrow));
        canvas.Show();
    }

    CFramePipeline pipeline;
    CViewCanvas canvas;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override {
        painted += event->region();
        canvas.Paint(event->region());
    }
    void resizeEvent(QResizeEvent*) override { canvas.Layout(); }
};

CRect Device(const CRect& logical, double dpr) {
    return CRect{static_cast<int>(logical.left * dpr), static_cast<int>(logical.top * dpr),
                 static_cast<int>(logical.right * dpr), static_cast<int>(logical.bottom * dpr)};
}

QRect Logical(const CRect& device, double dpr) {
    return QRect(QPoint(static_cast<int>(device.left / dpr), static_cast<int>(device.top / dpr)),
                 QPoint(static_cast<int>(device.right / dpr) - 1,
                        static_cast<int>(device.bottom / dpr) - 1));
}

TEST(Canvas, LaysTheViewsOutForTheWidgetsSize) {
    CanvasWidget widget;
    for (const QSize size : {QSize(600, 480), QSize(900, 700), QSize(300, 200)}) {
        widget.resize(size);
        QResizeEvent event(size, QSize());
        QApplication::sendEvent(&widget, &event);
        const double dpr = widget.devicePixelRatioF();
        const PlotLayout layout = ComputePlotLayout(
            Device(CRect{0, 0, size.width(), size.height()}, dpr), widget.canvas.Scale());
        EXPECT_EQ(widget.canvas.ViewRect(CViewCanvas::SPECTRUM), layout.spectrum);
        EXPECT_EQ(widget.canvas.ViewRect(CViewCanvas::SCOPE), layout.scope);
        EXPECT_EQ(widget.canvas.ViewRect(CViewCanvas::WATERFALL), layout.waterfall);
    }
}

TEST(Canvas, AFrameRepaintsTheViewsAsTheReferencePictureShowsThem) {
    CanvasWidget widget;
    widget.show();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return widget.windowHandle() && widget.windowHandle()->isExposed(); }));
    QApplication::processEvents();
    widget.painted = QRegion();

    widget.Show(ToneBlock(100));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !widget.painted.isEmpty(); }));
    const double dpr = widget.devicePixelRatioF();
    for (int view : {CViewCanvas::SPECTRUM, CViewCanvas::SCOPE})
        EXPECT_TRUE(
            (QRegion(Logical(widget.canvas.ViewRect(view), dpr)) - widget.painted).isEmpty())
            << view;

    const QImage grabbed = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grabbed, widget.canvas.ViewsPicture().convertToFormat(QImage::Format_RGB32));
}

TEST(Canvas, MouseReadoutFollowsTheShownSpan) {
    CanvasWidget widget;
    const CRect spectrum = widget.canvas.ViewRect(CViewCanvas::SPECTRUM);
    const double dpr = widget.devicePixelRatioF();
    const QPointF at((spectrum.left + 150) / dpr, (spectrum.top + 20) / dpr);
    const double bin =
        BinUnderPointer(static_cast<int>(at.x() * dpr), spectrum.Width(), FULL_RANGE);
    for (int span : {0, 1}) {
        widget.Show(ToneBlock(100), span);
        const std::optional<double> kHz = widget.canvas.Move(at);
        ASSERT_TRUE(kHz.has_value());
        EXPECT_DOUBLE_EQ(*kHz, BinToKHz(bin, SpanKHz(span))) << span;
    }
    widget.canvas.LeftClick(at);
    EXPECT_NE(widget.canvas.View().bins, FULL_RANGE);
}

} // namespace
