// The window's drawing: the layout of the three views, and the paint
// handler, which draws them in device pixels straight into the image the
// window system shows where it can, and into a picture of its own where it
// cannot.
#include "app/vantordlg.h"
#include "gdi/blit.h"
#include "gdi/dc.h"
#include "gdi/pen.h"
#include "plot/plotlayout.h"
#include "plot/spectrumoverlay.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <climits>
#include <cmath>
#include <vector>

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
    // A new size: what the screen shows is no longer known, and a picture
    // of the old size is of no use.
    m_waterfallScroll.Forget();
    ReleaseBacking();
}

void CVantorDlg::ReleaseBacking() {
    m_backingImage = QImage();
    if (m_backing.IsCreated())
        m_backing.DeleteObject();
}

void CVantorDlg::LayoutPlots(const CRect& client) {
    m_layoutRatio = devicePixelRatioF();
    m_scale = ViewScale::ForRatio(m_layoutRatio);
    const PlotLayout layout = ComputePlotLayout(client, m_scale);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    m_plot[SPECTRUM].SetRect(layout.spectrum);
    m_plot[SCOPE].SetRect(layout.scope);
    m_plot[WATERFALL].Resize(&dc, layout.waterfall);
    dc.DeleteDC();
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
    if (event->type() == QEvent::ScreenChangeInternal && m_layoutRatio != devicePixelRatioF())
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

namespace {

QRect ToQRect(const CRect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// The device pixels a region of logical ones touches, outwards. At a
// fractional scale Qt rounds the region's edges to device pixels its own way
// when it sends the picture to the screen, so a pixel more is drawn on every
// side: drawing beyond the region only puts the right picture there early.
std::vector<CRect> DeviceRects(const QRegion& region, double dpr) {
    const int margin = dpr == std::floor(dpr) ? 0 : 1;
    std::vector<CRect> rects;
    for (const QRect& r : region)
        rects.push_back(CRect{static_cast<int>(std::floor(r.left() * dpr)) - margin,
                              static_cast<int>(std::floor(r.top() * dpr)) - margin,
                              static_cast<int>(std::ceil((r.right() + 1) * dpr)) + margin,
                              static_cast<int>(std::ceil((r.bottom() + 1) * dpr)) + margin});
    return rects;
}

// The image behind a paint, when the views can draw straight into it: our
// bitmaps' layout (32-bit words of 0xFFRRGGBB, which these formats read as
// the same opaque colours), covering the client area from its origin.
QImage* DrawableImage(const QPainter& painter, const CRect& client) {
    QPaintDevice* device = painter.paintEngine()->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image ||
        painter.deviceTransform().map(QPointF(0, 0)) != QPointF(0, 0))
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    const bool ours = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                      format == QImage::Format_ARGB32_Premultiplied;
    if (!ours || image->bytesPerLine() % static_cast<int>(sizeof(Pixel)) != 0 ||
        image->width() < client.Width() || image->height() < client.Height())
        return nullptr;
    return image;
}

} // namespace

void CVantorDlg::FillUncovered(CDC& dc) const {
    // What no view covers (the control strip) shows the window's colour.
    const CRect client = ClientRect();
    QRegion rest(ToQRect(client));
    for (const CPlotArea& view : m_plot)
        rest -= QRegion(ToQRect(view.GetRect()));
    if (rest.isEmpty())
        return;
    const QColor window = palette().color(QPalette::Window);
    CBrush brush;
    brush.CreateSolidBrush(RGB(window.red(), window.green(), window.blue()));
    for (const QRect& r : rest) {
        const CRect part{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        dc.FillRect(&part, &brush);
    }
    brush.DeleteObject();
}

void CVantorDlg::DrawStillParts(CDC& dc) const {
    FillUncovered(dc);
    const double span = SpanKHz(ShownSpan());
    if (m_instrument.IsPlain()) {
        m_plot[SPECTRUM].DrawSpectrum(&dc, SAMPLES_PER_FRAME, span, m_firstBin, m_lastBin,
                                      m_cursorX, SPECTRUM_TOP_DB, m_scale);
    } else {
        // The options line ends where the scope covers the spectrum.
        const int optionsRight = m_plot[SCOPE].GetRect().left - m_plot[SPECTRUM].GetRect().left;
        m_plot[SPECTRUM].DrawSpectrum(&dc, SAMPLES_PER_FRAME, span, m_firstBin, m_lastBin,
                                      m_cursorX, m_instrument.Overlay(optionsRight), m_scale);
    }
    m_plot[SCOPE].DrawScope(&dc, m_scopeGain, m_scopeGain, m_scale);
}

void CVantorDlg::DrawWindow(CDC& dc) {
    DrawStillParts(dc);
    m_plot[WATERFALL].DrawWaterfall(&dc, SAMPLES_PER_FRAME, m_firstBin, m_lastBin, m_scale);
}

void CVantorDlg::OnPaint(const QRegion& region) {
    const int waterfallRow = m_plot[WATERFALL].GetRow();
    const CRect client = ClientRect();
    QPainter painter(this);
    // A picture taken with grab() or render() is painted here as well, but
    // does not reach the screen.
    const bool toScreen = backingStore() != nullptr && painter.paintEngine() != nullptr &&
                          painter.paintEngine()->paintDevice() == backingStore()->paintDevice();
    if (QImage* image = toScreen ? DrawableImage(painter, client) : nullptr) {
        // Straight into the image the window system shows, and only over
        // the region it asked for: the rest of that image is the screen's
        // business (on X11, a scroll moves the server's copy, not this one).
        // constBits: writing must never make Qt's image detach from the
        // memory it shares with the window system.
        CBitmap target;
        target.Attach(reinterpret_cast<Pixel*>(const_cast<uchar*>(image->constBits())),
                      client.Width(), client.Height(),
                      image->bytesPerLine() / static_cast<int>(sizeof(Pixel)));
        if (target.IsCreated()) {
            CPaintDC dc(target);
            dc.SelectClipRects(DeviceRects(region, devicePixelRatioF()));
            DrawWindow(dc);
        } else {
            // No client area: nothing to draw, yet each paint adds a line.
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            DrawWindow(dc);
            dc.DeleteDC();
        }
        ReleaseBacking();
        NoteWaterfallPainted(region, waterfallRow);
        return;
    }
    // Elsewhere the whole picture is drawn into a bitmap of our own and
    // painted from there: kept between paints for a screen whose pixels are
    // laid out otherwise, made for the moment for a grab.
    if (!m_backing.IsCreated()) {
        m_backing.CreateCompatibleBitmap(nullptr, client.Width(), client.Height());
        if (m_backing.Width() > 0 && m_backing.Height() > 0) {
            // The pixels are already in the display's 0xFFRRGGBB order:
            // nothing is converted when painting.
            m_backingImage = QImage(
                reinterpret_cast<uchar*>(m_backing.Bits()), m_backing.Width(), m_backing.Height(),
                m_backing.Stride() * static_cast<int>(sizeof(Pixel)), QImage::Format_RGB32);
            m_backingImage.setDevicePixelRatio(devicePixelRatioF());
        }
    }
    {
        CPaintDC dc(m_backing);
        DrawWindow(dc);
    }
    NoteWaterfallPainted(toScreen ? region : QRegion(), waterfallRow);
    if (!m_backingImage.isNull())
        painter.drawImage(QPointF(0, 0), m_backingImage);
    if (!toScreen) {
        painter.end();
        ReleaseBacking();
    }
}

QImage CVantorDlg::BackingImage() const {
    if (!m_backingImage.isNull())
        return m_backingImage.copy();
    QBackingStore* store = backingStore();
    if (store == nullptr || store->paintDevice() == nullptr ||
        store->paintDevice()->devType() != QInternal::Image)
        return QImage();
    const CRect client = ClientRect();
    const auto* image = static_cast<const QImage*>(store->paintDevice());

    QImage picture = image->copy(0, 0, client.Width(), client.Height());
    picture.setDevicePixelRatio(devicePixelRatioF());
    return picture;
}

QImage CVantorDlg::ViewsPicture() const {
    const CRect client = ClientRect();
    CSurfaceDC dc(client.Width(), client.Height());
    DrawStillParts(dc);
    const CPlotArea& waterfall = m_plot[WATERFALL];
    if (waterfall.HasSurface() && waterfall.GetShownRow() >= 0) {
        const CRect r = waterfall.GetRect();
        CopyBlock(dc.Bitmap(), r.left, r.top, r.Width(), r.Height(), waterfall.GetSurface(), 0,
                  waterfall.GetShownRow());
    }
    CBitmap& bitmap = dc.Bitmap();
    if (bitmap.Width() == 0 || bitmap.Height() == 0)
        return QImage();
    QImage picture(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                   bitmap.Stride() * static_cast<int>(sizeof(Pixel)), QImage::Format_RGB32);
    picture = picture.copy();
    picture.setDevicePixelRatio(devicePixelRatioF());
    return picture;
}
