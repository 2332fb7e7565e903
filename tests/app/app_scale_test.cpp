// The window on a screen of any scale: the ScreenScale tests hold at the
// scale they run at, and the test command runs them at 1, 1.25, 1.5, 2 and 3
// (QT_SCALE_FACTOR). Layout is in logical pixels, the views in device pixels.
#include "app/window/vantordlg.h"
#include "app_frames.h"
#include "app_support.h"
#include "plot/colours.h"
#include "plot/labels.h"
#include "plot/plotlayout.h"
#include "plot/viewstate.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

constexpr int LOGICAL_W = CVantorDlg::START_WIDTH;
constexpr int LOGICAL_H = CVantorDlg::START_HEIGHT;

QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The device pixels a logical rectangle covers, rounded outwards.
CRect DeviceBox(const QRect& logical, double s) {
    return CRect{static_cast<int>(std::floor(logical.left() * s)),
                 static_cast<int>(std::floor(logical.top() * s)),
                 static_cast<int>(std::ceil((logical.right() + 1) * s)),
                 static_cast<int>(std::ceil((logical.bottom() + 1) * s))};
}

TEST(ScreenScale, StripHoldsTheControlsAndTheViewsStartBelowIt) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    const double s = dlg.devicePixelRatioF();
    const ViewScale scale = ViewScale::ForRatio(s);
    EXPECT_EQ(dlg.size(), QSize(LOGICAL_W, LOGICAL_H)) << "the start size is logical";
    EXPECT_EQ(dlg.Canvas().BackingImage().size(),
              QSize(static_cast<int>(LOGICAL_W * s), static_cast<int>(LOGICAL_H * s)));
    EXPECT_EQ(dlg.Canvas().Scale().stripHeight, scale.stripHeight);
    // The strip is 40 pixels high at scale 1, rounded to whole device pixels.
    const std::map<double, int> stripAt = {{1.0, 40}, {1.25, 50}, {1.5, 60}, {2.0, 80}, {3.0, 120}};
    ASSERT_EQ(stripAt.count(s), 1u) << "a scale the tests run at: " << s;
    EXPECT_EQ(scale.stripHeight, stripAt.at(s));
    const CRect spectrum = dlg.Canvas().ViewRect(CViewCanvas::SPECTRUM);
    const CRect scopeRect = dlg.Canvas().ViewRect(CViewCanvas::SCOPE);
    EXPECT_EQ(spectrum.top, scale.stripHeight);
    EXPECT_EQ(scopeRect.top, scale.stripHeight);

    // Every control lies inside the strip and the window, and each label's
    // box holds its whole text.
    for (QWidget* child : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        const CRect box = DeviceBox(child->geometry(), s);
        EXPECT_LE(box.bottom, spectrum.top) << child->metaObject()->className();
        EXPECT_LE(box.right, spectrum.right) << child->metaObject()->className();
        EXPECT_GE(box.left, 0);
        EXPECT_GE(box.top, 0);
        if (auto* label = qobject_cast<QLabel*>(child)) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
    // The strip keeps the window's colour down to its last device row.
    dlg.repaint();
    const QImage& image = dlg.Canvas().BackingImage();
    const QRgb window = dlg.palette().color(QPalette::Window).rgb();
    EXPECT_EQ(image.pixel(2, scale.stripHeight - 1), window);
    EXPECT_EQ(image.pixel(2, scale.stripHeight), Rgb(plotcolour::kSpectrumGround));
}

// The least size keeps every control of the strip and a few rows of each
// view; the largest keeps the views, and the picture the window system holds
// of the window, bounded. Beyond it, where a window manager ignores it, the
// views grow no further.
TEST(ScreenScale, SizeLimitsKeepTheControlsAndBoundTheViews) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    const double s = dlg.devicePixelRatioF();
    const ViewScale scale = ViewScale::ForRatio(s);
    ResizeClient(dlg, 100, 80);
    EXPECT_EQ(dlg.size(), dlg.minimumSize());
    const CRect client{0, 0, static_cast<int>(dlg.width() * s), static_cast<int>(dlg.height() * s)};
    const CRect spectrum = dlg.Canvas().ViewRect(CViewCanvas::SPECTRUM);
    for (QWidget* child : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        const CRect box = DeviceBox(child->geometry(), s);
        EXPECT_LE(box.right, client.right) << child->metaObject()->className();
        EXPECT_LE(box.bottom, spectrum.top) << child->metaObject()->className();
    }
    const int rows = scale.peakRowPitch + scale.gridLabelRise;
    EXPECT_GE(spectrum.Height(), rows);
    EXPECT_GE(dlg.Canvas().ViewRect(CViewCanvas::SCOPE).Height(), rows);
    EXPECT_GE(dlg.Canvas().ViewRect(CViewCanvas::WATERFALL).Height(), rows);

    // Not shown, so that only the views take memory.
    CVantorDlg large;
    ResizeClient(large, 30000, 30000);
    EXPECT_EQ(large.size(), large.maximumSize());
    EXPECT_LE(large.width() * s, MAX_VIEWS_WIDTH);
    EXPECT_LE(large.height() * s, MAX_VIEWS_HEIGHT);
    EXPECT_GT(large.width() * s, MAX_VIEWS_WIDTH - s) << "the views can use all of it";
    large.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    ResizeClient(large, 30000, 30000);
    for (int view : {CViewCanvas::SPECTRUM, CViewCanvas::SCOPE, CViewCanvas::WATERFALL}) {
        const CRect rect = large.Canvas().ViewRect(view);
        EXPECT_LE(rect.right, MAX_VIEWS_WIDTH) << view;
        EXPECT_LE(rect.bottom, MAX_VIEWS_HEIGHT) << view;
    }
    const CBitmap& surface = large.Canvas().Plot(CViewCanvas::WATERFALL).GetSurface();
    EXPECT_EQ(surface.Width(), MAX_VIEWS_WIDTH);
    EXPECT_EQ(surface.Height(), MAX_VIEWS_HEIGHT);
}

// The "Color" label's letters end before the slider begins, whatever the
// scale: the slider would otherwise cover its last letter.
TEST(ScreenScale, ColorLabelEndsBeforeTheSlider) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    auto* label = dlg.findChild<QLabel*>(QStringLiteral("colorLabel"));
    ASSERT_NE(label, nullptr);
    auto* slider = dlg.findChild<QSlider*>(QStringLiteral("color"));
    ASSERT_NE(slider, nullptr);
    slider->hide();
    const QImage image = dlg.grab().toImage();
    const double s = image.devicePixelRatio();
    const QRgb window = dlg.palette().color(QPalette::Window).rgb();
    const CRect box = DeviceBox(label->geometry(), s);
    int rightmostInk = -1;
    for (int y = box.top; y < box.bottom && y < image.height(); ++y)
        for (int x = box.left; x < box.right && x < image.width(); ++x)
            if (image.pixel(x, y) != window)
                rightmostInk = std::max(rightmostInk, x);
    EXPECT_GT(rightmostInk, box.left) << "the label shows its text";
    EXPECT_LT(rightmostInk, static_cast<int>(slider->geometry().left() * s)) << "at scale " << s;
}

TEST(ScreenScale, ViewsAreDrawnWithTheScaledSizes) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    const Bytes frame = ToneFrame(100);
    dlg.Feed(frame.data(), static_cast<int>(frame.size()));
    dlg.repaint();
    const ViewScale& scale = dlg.Canvas().Scale();
    const QImage& image = dlg.Canvas().BackingImage();
    const CRect spectrum = dlg.Canvas().ViewRect(CViewCanvas::SPECTRUM);

    // The peak list's first row starts at its scaled left edge, on its
    // opaque box a scaled font's line high.
    const int top = spectrum.top;
    const QRgb box = Rgb(plotcolour::kTextBackground);
    EXPECT_EQ(image.pixel(scale.peakListLeft, top), box);
    EXPECT_NE(image.pixel(scale.peakListLeft - 1, top), box);
    // Down the box's first column, glyph pixels or box, until the ground.
    const QRgb ground = Rgb(plotcolour::kSpectrumGround);
    int boxRows = 0;
    while (top + boxRows < spectrum.bottom &&
           image.pixel(scale.peakListLeft, top + boxRows) != ground)
        ++boxRows;
    EXPECT_EQ(boxRows, CGlyphFace::Default(scale.fontPixels)->LineHeight());
    // The bottom line fills the spectrum's last lineWidth rows (seen just
    // right of the trace's first rise from the bottom-left corner).
    const int x = scale.lineWidth + 1;
    for (int y = spectrum.bottom - scale.lineWidth; y < spectrum.bottom; ++y)
        EXPECT_EQ(image.pixel(x, y), Rgb(plotcolour::kGrid)) << y;
    EXPECT_EQ(image.pixel(x, spectrum.bottom - scale.lineWidth - 1),
              Rgb(plotcolour::kSpectrumGround));
}

// The logical position of a press or move, through Qt as the platform gives it.
void Send(CVantorDlg& dlg, QEvent::Type type, Qt::MouseButton button, QPointF at) {
    QMouseEvent event(type, at, dlg.mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &event);
}

// Clicks and moves at logical positions give what a window of scale 1 and
// the same logical size gives: the bins by the rule at the logical width.
// The positions are multiples of 4, so that at 1.25, 1.5, 2 and 3 they fall
// on whole device pixels.
TEST(ScreenScale, ClicksAndMovesMapAsAtScaleOne) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    const int W = dlg.width();
    ASSERT_EQ(W, LOGICAL_W);

    BinRange want = FULL_RANGE;
    const struct {
        Qt::MouseButton button;
        int x;
    } clicks[] = {{Qt::LeftButton, 300},
                  {Qt::LeftButton, 30},
                  {Qt::RightButton, 150},
                  {Qt::LeftButton, 0},
                  {Qt::RightButton, 466}};
    for (const auto& c : clicks) {
        Send(dlg, QEvent::MouseButtonPress, c.button, QPointF(c.x, 300));
        want = c.button == Qt::LeftButton ? ZoomIn(want, c.x, W) : ZoomOut(want, c.x, W);
        EXPECT_EQ(dlg.Canvas().View().bins, want) << c.x;
    }
    for (int x : {0, 152, 300, 464}) {
        Send(dlg, QEvent::MouseMove, Qt::NoButton, QPointF(x, 200));
        const double kHz = BinToKHz(BinUnderPointer(x, W, want), SpanKHz(0), 1024);
        EXPECT_EQ(FreqEdit(dlg)->text().toStdString(), FormatReadout(kHz)) << x;
    }

    // The scope's square at scale 1: x from W - trunc(H / 4), y from 40.
    const int side = static_cast<int>(LOGICAL_H * 0.25);
    Send(dlg, QEvent::MouseButtonPress, Qt::LeftButton, QPointF(W - side + 2, 42));
    Send(dlg, QEvent::MouseButtonPress, Qt::LeftButton, QPointF(W - 2, 40 + side - 2));
    EXPECT_EQ(dlg.Canvas().View().scopeGain, 4.0);
    EXPECT_EQ(dlg.Canvas().View().bins, want);
}

TEST(ScreenScale, ScopeDotIsSolidAndScaled) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    dlg.repaint();
    const ViewScale& scale = dlg.Canvas().Scale();
    const CRect scope = dlg.Canvas().ViewRect(CViewCanvas::SCOPE);
    const QImage& image = dlg.Canvas().BackingImage();
    const int cx = scope.left + scope.Width() / 2;
    const int cy = scope.top + scope.Height() / 2;
    // All samples are zero: one dot, dotSize across, where the axes cross.
    const int from = scale.dotSize / 2;
    for (int k = 0; k < scale.dotSize; ++k) {
        EXPECT_EQ(image.pixel(cx - from + k, cy), qRgb(255, 0, 0)) << k;
        EXPECT_EQ(image.pixel(cx, cy - from + k), qRgb(255, 0, 0)) << k;
    }
    EXPECT_NE(image.pixel(cx - from - 1, cy), qRgb(255, 0, 0));
    EXPECT_NE(image.pixel(cx - from + scale.dotSize, cy), qRgb(255, 0, 0));
}

} // namespace
