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

namespace {

// The level at the spectrum's top edge, in dB.
constexpr double SPECTRUM_TOP_DB = 150.0;

} // namespace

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
    const PlotLayout layout = ComputePlotLayout(client);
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

bool CVantorDlg::ScrollWaterfall() {
    // Qt scrolls by whole logical pixels, and the waterfall moves by one
    // device pixel.
    if (devicePixelRatioF() != 1.0)
        return false;
    const CPlotArea& waterfall = m_plot[WATERFALL];
    const CRect rect = waterfall.GetRect();
    if (rect.Width() < 1 || rect.Height() < 2 || !m_waterfallScroll.MayScroll(waterfall.GetRow()))
        return false;
    // Moves the view's picture down within what the window shows and marks
    // the top row for repainting. Where the platform cannot move pixels, Qt
    // marks the whole view instead, and the paint shows it all.
    scroll(0, 1, QRect(rect.left, rect.top, rect.Width(), rect.Height()));
    m_waterfallScroll.Scrolled();
    return true;
}

void CVantorDlg::NoteWaterfallPainted(const QRegion& region, int row) {
    const CPlotArea& waterfall = m_plot[WATERFALL];
    const CRect rect = waterfall.GetRect();
    const bool complete = devicePixelRatioF() == 1.0 && waterfall.HasSurface() &&
                          rect.Height() >= 1 && row >= 0 &&
                          row + rect.Height() <= waterfall.GetSurface().Height();
    const QRect whole(rect.left, rect.top, rect.Width(), rect.Height());
    const QRect top(rect.left, rect.top, rect.Width(), 1);
    m_waterfallScroll.Painted(row, complete, (QRegion(whole) - region).isEmpty(),
                              (QRegion(top) - region).isEmpty());
}

void CVantorDlg::OnPaint(const QRegion& region) {
    const int waterfallRow = m_plot[WATERFALL].GetRow();
    {
        CPaintDC dc(m_backing);
        const double span = SpanKHz(m_receiver.NarrowSpan());
        m_plot[SPECTRUM].DrawSpectrum(&dc, SAMPLES_PER_FRAME, span, m_firstBin, m_lastBin,
                                      m_cursorX, SPECTRUM_TOP_DB);
        m_plot[SCOPE].DrawScope(&dc, m_scopeGain, m_scopeGain);
        m_plot[WATERFALL].DrawWaterfall(&dc, SAMPLES_PER_FRAME, m_firstBin, m_lastBin);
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
