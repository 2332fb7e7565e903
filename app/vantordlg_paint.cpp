// The window's drawing: the backing picture in device pixels, the layout of
// the three views and the paint handler.
#include "app/vantordlg.h"
#include "gdi/dc.h"
#include "gdi/pen.h"
#include "plot/plotlayout.h"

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

void CVantorDlg::paintEvent(QPaintEvent* /*event*/) {
    OnPaint();
}

void CVantorDlg::OnPaint() {
    {
        CPaintDC dc(m_backing);
        const double span = SpanKHz(m_receiver.NarrowSpan());
        m_plot[SPECTRUM].DrawSpectrum(&dc, SAMPLES_PER_FRAME, span, m_firstBin, m_lastBin,
                                      m_cursorX, SPECTRUM_TOP_DB);
        m_plot[SCOPE].DrawScope(&dc, m_scopeGain, m_scopeGain);
        m_plot[WATERFALL].DrawWaterfall(&dc, SAMPLES_PER_FRAME, m_firstBin, m_lastBin);
    }
    if (m_backingImage.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_backingImage);
}
