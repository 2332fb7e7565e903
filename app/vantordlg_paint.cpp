// The window's drawing: the backing picture in device pixels, the layout of
// the three views and the paint handler.
#include "app/vantordlg.h"
#include "gdi/dc.h"
#include "gdi/pen.h"
#include "plot/plotlayout.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <climits>
#include <cmath>

CRect CVantorDlg::ClientRect() const {
    const double dpr = devicePixelRatioF();
    return CRect{0, 0, static_cast<int>(width() * dpr), static_cast<int>(height() * dpr)};
}

namespace {

// Truncated toward zero and held to int's range: a pointer grabbed during a
// drag can report positions far outside the window.
int ToDeviceCoordinate(double logical, double dpr) {
    const double v = logical * dpr;
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

CPoint CVantorDlg::ToDevice(const QPointF& logical) const {
    const double dpr = devicePixelRatioF();
    return CPoint{ToDeviceCoordinate(logical.x(), dpr), ToDeviceCoordinate(logical.y(), dpr)};
}

void CVantorDlg::InvalidateDeviceRect(const CRect& rect) {
    const double dpr = devicePixelRatioF();
    // Outwards, so that a fractional scale never leaves a device pixel of the
    // rectangle out of the repainted region.
    const int left = static_cast<int>(std::floor(rect.left / dpr));
    const int top = static_cast<int>(std::floor(rect.top / dpr));
    const int right = static_cast<int>(std::ceil(rect.right / dpr));
    const int bottom = static_cast<int>(std::ceil(rect.bottom / dpr));
    update(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void CVantorDlg::RecreateBacking() {
    m_waterfallScroll.Forget();
    const CRect client = ClientRect();
    if (m_backing.IsCreated())
        m_backing.DeleteObject();
    m_backing.CreateCompatibleBitmap(nullptr, client.Width(), client.Height());
    if (m_backing.Width() == 0 || m_backing.Height() == 0) {
        m_backingImage = QImage();
        return;
    }
    // What no view covers (the control strip) shows the window's colour; the
    // views paint over the rest.
    const QColor window = palette().color(QPalette::Window);
    CBrush brush;
    brush.CreateSolidBrush(RGB(window.red(), window.green(), window.blue()));
    {
        CPaintDC dc(m_backing);
        dc.FillRect(&client, &brush);
    }
    brush.DeleteObject();
    // The picture wraps the bitmap's pixels, which are already in the
    // display's 0xFFRRGGBB order: nothing is converted when painting.
    m_backingImage =
        QImage(reinterpret_cast<uchar*>(m_backing.Bits()), m_backing.Width(), m_backing.Height(),
               m_backing.Width() * static_cast<int>(sizeof(Pixel)), QImage::Format_RGB32);
    m_backingImage.setDevicePixelRatio(devicePixelRatioF());
}

void CVantorDlg::LayoutPlots(const CRect& client) {
    m_scale = ViewScale::ForRatio(devicePixelRatioF());
    const PlotLayout layout = ComputePlotLayout(client, m_scale);
    CPaintDC dc(m_backing);
    m_plot[SPECTRUM].SetRect(layout.spectrum);
    m_plot[SCOPE].SetRect(layout.scope);
    m_plot[WATERFALL].Resize(&dc, layout.waterfall);
}

void CVantorDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    OnSize();
}

void CVantorDlg::OnSize() {
    RecreateBacking();
    LayoutPlots(ClientRect());
}

bool CVantorDlg::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // Moved to a screen of another scale: the views' device pixels change
    // size without the window's size changing, so lay out afresh.
    if (event->type() == QEvent::ScreenChangeInternal &&
        m_backingImage.devicePixelRatio() != devicePixelRatioF())
        OnSize();
    return handled;
}

void CVantorDlg::paintEvent(QPaintEvent* event) {
    OnPaint(event->region());
}

namespace {

// The logical rectangle covering exactly the device rectangle, or an empty
// one when its edges fall inside logical pixels.
QRect ExactLogicalRect(const CRect& device, double dpr) {
    const double coordinates[] = {device.left / dpr, device.top / dpr, device.right / dpr,
                                  device.bottom / dpr};
    for (double c : coordinates)
        if (c != std::floor(c))
            return QRect();
    return QRect(
        QPoint(static_cast<int>(coordinates[0]), static_cast<int>(coordinates[1])),
        QPoint(static_cast<int>(coordinates[2]) - 1, static_cast<int>(coordinates[3]) - 1));
}

// The surface row a waterfall paint starts from when its `step` rows are
// drawn from `row` down without wrapping round the surface; -1 otherwise.
int StartRow(int row, int step) {
    if (step == 1)
        return row;
    return row - (step - 1) >= 1 ? row - (step - 1) : -1;
}

} // namespace

bool CVantorDlg::ScrollWaterfall() {
    const CPlotArea& waterfall = m_plot[WATERFALL];
    const CRect rect = waterfall.GetRect();
    const int step = m_scale.lineWidth;
    // Qt scrolls by whole logical pixels: the line's rows and the view's
    // edges must fall on them.
    const double dpr = devicePixelRatioF();
    // Only at a scale of 1 for now: there the picture on screen is proven
    // the same as a full paint's (on the offscreen platform and on X11).
    if (dpr != 1.0)
        return false;
    const double dy = step / dpr;
    const QRect logical = ExactLogicalRect(rect, dpr);
    if (dy != std::floor(dy) || dy < 1 || logical.isEmpty() || rect.Height() <= step ||
        !m_waterfallScroll.MayScroll(StartRow(waterfall.GetRow(), step), step))
        return false;
    // Moves the view's picture down within what the window shows and marks
    // the top line for repainting. Where the platform cannot move pixels, Qt
    // marks the whole view instead, and the paint shows it all.
    scroll(0, static_cast<int>(dy), logical);
    m_waterfallScroll.Scrolled();
    return true;
}

void CVantorDlg::NoteWaterfallPainted(const QRegion& region, int rowBefore) {
    const CPlotArea& waterfall = m_plot[WATERFALL];
    const CRect rect = waterfall.GetRect();
    const int step = m_scale.lineWidth;
    const int row = StartRow(rowBefore, step);
    const bool complete = waterfall.HasSurface() && rect.Height() >= 1 && row >= 0 &&
                          row + rect.Height() <= waterfall.GetSurface().Height();
    const double dpr = devicePixelRatioF();
    const QRect whole = ExactLogicalRect(rect, dpr);
    const QRect top =
        ExactLogicalRect(CRect{rect.left, rect.top, rect.right, rect.top + step}, dpr);
    const bool coveredAll = !whole.isEmpty() && (QRegion(whole) - region).isEmpty();
    const bool coveredTop = !top.isEmpty() && (QRegion(top) - region).isEmpty();
    m_waterfallScroll.Painted(row, step, complete, coveredAll, coveredTop);
}

void CVantorDlg::OnPaint(const QRegion& region) {
    const int waterfallRow = m_plot[WATERFALL].GetRow();
    {
        CPaintDC dc(m_backing);
        const double span = SpanKHz(ShownSpan());
        m_plot[SPECTRUM].DrawSpectrum(&dc, SAMPLES_PER_FRAME, span, m_firstBin, m_lastBin,
                                      m_cursorX, SPECTRUM_TOP_DB, m_scale);
        m_plot[SCOPE].DrawScope(&dc, m_scopeGain, m_scopeGain, m_scale);
        m_plot[WATERFALL].DrawWaterfall(&dc, SAMPLES_PER_FRAME, m_firstBin, m_lastBin, m_scale);
    }
    if (m_backingImage.isNull()) {
        NoteWaterfallPainted(QRegion(), waterfallRow);
        return;
    }
    QPainter painter(this);
    // A picture taken with grab() or render() is painted here as well, but
    // does not reach the screen.
    const bool toScreen = backingStore() != nullptr && painter.paintEngine() != nullptr &&
                          painter.paintEngine()->paintDevice() == backingStore()->paintDevice();
    NoteWaterfallPainted(toScreen ? region : QRegion(), waterfallRow);
    painter.drawImage(QPointF(0, 0), m_backingImage);
}
