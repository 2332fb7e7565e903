// The waterfall across a resize, in a bare widget of its own: the new view
// shows the lines it had, in order, as if each had been drawn at the new
// size, and every pixel the views put into the window's image is opaque
// (a new surface starts out transparent).
#include "app/window/viewcanvas.h"
#include "app_frames.h"
#include "app_support.h"

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace {

class WaterfallWidget : public QWidget {
public:
    WaterfallWidget() : canvas(*this, pipeline) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(600, 480);
        canvas.Layout();
    }

    CFramePipeline pipeline;
    CViewCanvas canvas;
    // The levels of the line each paint adds, as the paint found them.
    std::vector<std::vector<double>> lines;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        lines.push_back(pipeline.Result().levels);
        ++paints;
        canvas.Paint(event->region());
    }
    void resizeEvent(QResizeEvent*) override { canvas.Layout(); }
};

void ShowAndWait(WaterfallWidget& widget) {
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return widget.windowHandle() && widget.windowHandle()->isExposed(); }));
    QApplication::processEvents();
}

// Frames of tones at different bins, each painted before the next.
void ShowLines(WaterfallWidget& widget, int count) {
    for (int i = 0; i < count; ++i) {
        const int before = widget.paints;
        widget.pipeline.Take(FrameOf(ToneBlock(40 * i - 200, 300.0 + 200.0 * i)));
        widget.canvas.Show();
        ASSERT_TRUE(ProcessEventsUntil([&] { return widget.paints > before; }));
    }
}

void ResizeAndWait(WaterfallWidget& widget, const QSize& size) {
    const int before = widget.paints;
    widget.resize(size);
    ASSERT_TRUE(ProcessEventsUntil([&] { return widget.paints > before; }));
    QApplication::processEvents();
}

Pixel At(const CPlotArea& plot, int x, int y) {
    const CBitmap& surface = plot.GetSurface();
    return surface.Bits()[std::ptrdiff_t(plot.GetShownRow() + y) * surface.Stride() + x];
}

TEST(WaterfallKeep, AResizeKeepsTheLinesInOrderAsIfDrawnAtTheNewSize) {
    for (const QSize size : {QSize(640, 520), QSize(468, 400), QSize(500, 478)}) {
        WaterfallWidget widget;
        widget.show();
        ShowAndWait(widget);
        ShowLines(widget, 6);
        ResizeAndWait(widget, size);

        // Every line the widget's paints added, drawn afresh one after
        // another into a surface of the new size, from levels kept as the
        // history keeps them.
        const CPlotArea& shown = widget.canvas.Plot(CViewCanvas::WATERFALL);
        const CRect rect = shown.GetRect();
        CPlotArea reference;
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        reference.Resize(&dc, rect);
        // A surface's very first line is drawn over by the second; one to
        // lose first, so that every recorded line stays.
        const std::vector<double> lost(SAMPLES_PER_FRAME, 0.0);
        reference.DrawWaterfallLevels(&dc, lost.data(), SAMPLES_PER_FRAME,
                                      widget.canvas.View().bins, widget.canvas.Scale());
        for (const std::vector<double>& line : widget.lines) {
            std::vector<double> kept(line.size());
            for (std::size_t i = 0; i < line.size(); ++i)
                kept[i] = static_cast<float>(line[i]);
            reference.DrawWaterfallLevels(&dc, kept.data(), SAMPLES_PER_FRAME,
                                          widget.canvas.View().bins, widget.canvas.Scale());
        }
        dc.DeleteDC();
        ASSERT_GE(rect.Height(),
                  static_cast<int>(widget.lines.size()) * widget.canvas.Scale().lineWidth);

        int differing = 0;
        for (int y = 0; y < rect.Height(); ++y)
            for (int x = 0; x < rect.Width(); ++x)
                differing += (At(shown, x, y) & 0xFFFFFFu) != (At(reference, x, y) & 0xFFFFFFu);
        EXPECT_EQ(differing, 0) << size.width() << "x" << size.height();
    }
}

TEST(WaterfallKeep, EveryPixelOfTheWindowsImageIsOpaqueAfterAResize) {
    WaterfallWidget widget;
    widget.show();
    ShowAndWait(widget);
    ShowLines(widget, 2);
    ResizeAndWait(widget, QSize(500, 478));
    ShowLines(widget, 3);

    const QImage image = widget.canvas.BackingImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.depth(), 32);
    int transparent = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            transparent += (row[x] >> 24) != 0xFF;
    }
    EXPECT_EQ(transparent, 0);
}

} // namespace
