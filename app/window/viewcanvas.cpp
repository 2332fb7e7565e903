#include "app/window/viewcanvas.h"

#include "app/window/overviewview.h"
#include "gdi/dc.h"
#include "gdi/pen.h"
#include "plot/labels.h"
#include "plot/plotlayout.h"
#include "plot/spectrumoverlay.h"
#include "plot/waterfallfit.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

static_assert(SAMPLES_PER_FRAME == BIN_COUNT, "a frame's samples are the spectrum's bins");

CViewCanvas::CViewCanvas(QWidget& window, CFramePipeline& pipeline)
    : m_window(window), m_pipeline(pipeline) {
    m_plot[SCOPE].SetLength(SAMPLES_PER_FRAME);
    Layout();
}

CRect CViewCanvas::ClientRect() const {
    const double dpr = m_window.devicePixelRatioF();
    return CRect{0, 0, static_cast<int>(m_window.width() * dpr),
                 static_cast<int>(m_window.height() * dpr)};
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

CPoint CViewCanvas::ToDevice(const QPointF& logical) const {
    const double dpr = m_window.devicePixelRatioF();
    return CPoint{ToDeviceCoordinate(logical.x(), dpr), ToDeviceCoordinate(logical.y(), dpr)};
}

void CViewCanvas::InvalidateDeviceRect(const CRect& rect) {
    const double dpr = m_window.devicePixelRatioF();
    // Outwards, so that a fractional scale never leaves a device pixel of the
    // rectangle out of the repainted region.
    const int left = static_cast<int>(std::floor(rect.left / dpr));
    const int top = static_cast<int>(std::floor(rect.top / dpr));
    const int right = static_cast<int>(std::ceil(rect.right / dpr));
    const int bottom = static_cast<int>(std::ceil(rect.bottom / dpr));
    m_window.update(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void CViewCanvas::ReleaseBacking() {
    m_backingImage = QImage();
    if (m_backing.IsCreated())
        m_backing.DeleteObject();
}

void CViewCanvas::Layout() {
    // A new size: what the screen shows is no longer known, and a picture
    // of the old size is of no use.
    m_waterfallScroll.Forget();
    ReleaseBacking();
    m_layoutRatio = m_window.devicePixelRatioF();
    m_scale = ViewScale::ForRatio(m_layoutRatio);
    const PlotLayout layout = ComputePlotLayout(ClientRect(), m_scale);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    m_plot[SPECTRUM].SetRect(layout.spectrum);
    m_plot[SCOPE].SetRect(layout.scope);
    m_plot[WATERFALL].Resize(&dc, layout.waterfall);
    dc.DeleteDC();
    // Enough lines for the tallest waterfall this screen can show, and the
    // new surface (whose pixels start transparent) filled with them, opaque
    // black where there are none.
    const QScreen* screen = m_window.screen();
    const int screenRows =
        screen != nullptr ? static_cast<int>(screen->geometry().height() * m_layoutRatio) : 0;
    m_history.SetCapacity(CWaterfallHistory::LinesFor(
        std::max(screenRows, layout.waterfall.Height()), m_scale.lineWidth));
    // A view no taller than a line shows only the line drawn next, and
    // keeps the row it counts down from.
    if (layout.waterfall.Height() > m_scale.lineWidth)
        m_plot[WATERFALL].RedrawWaterfall(m_history, m_scale);
}

void CViewCanvas::StartWaterfallAfresh() {
    m_history = CWaterfallHistory(m_history.Capacity());
    m_waterfallScroll.Forget();
    if (m_plot[WATERFALL].GetRect().Height() > m_scale.lineWidth)
        m_plot[WATERFALL].RedrawWaterfall(m_history, m_scale);
    InvalidateDeviceRect(m_plot[WATERFALL].GetRect());
}

bool CViewCanvas::ScaleChanged() const {
    return m_layoutRatio != m_window.devicePixelRatioF();
}

void CViewCanvas::Show() {
    const SampleBlock& samples = m_pipeline.Result().frame.samples;
    m_plot[SCOPE].Push(samples.re, samples.im, SAMPLES_PER_FRAME);
    InvalidateDeviceRect(m_plot[SPECTRUM].GetRect());
    InvalidateDeviceRect(m_plot[SCOPE].GetRect());
    // The time scale's labels move down with their lines: only the labels
    // of marks coming in at the top and going out at the bottom change.
    const CRect waterfall = m_plot[WATERFALL].GetRect();
    if (m_overview != nullptr) {
        InvalidateDeviceRect(waterfall);
    } else if (!ScrollWaterfall()) {
        InvalidateDeviceRect(waterfall);
    } else if (m_timeScaleOn && m_history.GoesBack(m_pipeline.Result().frame.time)) {
        // The marks below the line to come are counted afresh from it.
        InvalidateDeviceRect(waterfall);
    } else if (m_timeScaleOn) {
        const TimeLabelReach reach = TimeLabelReachAt(m_scale);
        InvalidateDeviceRect(CRect{waterfall.left, waterfall.top, waterfall.right,
                                   std::min(waterfall.bottom, waterfall.top + reach.below)});
        InvalidateDeviceRect(CRect{waterfall.left,
                                   std::max(waterfall.top, waterfall.bottom - reach.above),
                                   waterfall.right, waterfall.bottom});
    }
}

void CViewCanvas::SetColorOffset(int offset) {
    m_plot[WATERFALL].SetColorOffset(offset);
    // The overview's rows all take the new offset at once; the waterfall's
    // lines keep theirs.
    if (m_overview != nullptr)
        InvalidateDeviceRect(m_plot[WATERFALL].GetRect());
}

void CViewCanvas::SetViewOptions(const ViewOptions& options) {
    m_pipeline.Configure(options);
    InvalidateDeviceRect(m_plot[SPECTRUM].GetRect());
}

void CViewCanvas::ResetLevels() {
    m_pipeline.Reset();
    InvalidateDeviceRect(m_plot[SPECTRUM].GetRect());
}

std::optional<LevelRange> CViewCanvas::FitLevelRange() const {
    const FrameResult& result = m_pipeline.Result();
    double strongest = -INFINITY;
    for (double level : result.shown) {
        if (std::isfinite(level))
            strongest = std::max(strongest, level);
    }
    return LevelRange::Fit(result.Floor(), strongest);
}

bool CViewCanvas::SetMarker(bool b, const QPointF& logical) {
    const CPoint point = ToDevice(logical);
    const int width = SpectrumWidth();
    if (m_plot[SCOPE].GetRect().PtInRect(point) || width <= 0)
        return false;
    const int x = std::clamp(point.x - m_plot[SPECTRUM].GetRect().left, 0, width - 1);
    const std::vector<double>& levels = m_pipeline.Result().shown;
    const int bin = SnapMarkerBin(levels.data(), SAMPLES_PER_FRAME, m_view.bins.first,
                                  m_view.bins.last, width, x, MARKER_REACH * m_scale.lineWidth);
    ViewOptions options = GetViewOptions();
    (b ? options.markers.b : options.markers.a) = bin;
    SetViewOptions(options);
    return true;
}

void CViewCanvas::SetOverview(COverviewView* overview) {
    m_overview = overview;
    if (overview == nullptr)
        StartWaterfallAfresh();
    else
        InvalidateDeviceRect(m_plot[WATERFALL].GetRect());
}

void CViewCanvas::ShowOverviewChange() {
    InvalidateDeviceRect(m_plot[WATERFALL].GetRect());
}

std::optional<long long> CViewCanvas::OverviewEndAt(const QPointF& logical) const {
    const CRect view = m_plot[WATERFALL].GetRect();
    const CPoint point = ToDevice(logical);
    if (m_overview == nullptr || !view.PtInRect(point))
        return std::nullopt;
    return m_overview->FirstEndAt(point.y - view.top, m_scale);
}

void CViewCanvas::SetTimeScale(bool on) {
    m_timeScaleOn = on;
    InvalidateDeviceRect(m_plot[WATERFALL].GetRect());
}

std::optional<int> CViewCanvas::FitColorOffset() const {
    const int rows = m_plot[WATERFALL].GetRect().Height();
    return ::FitColourOffset(m_history, CWaterfallHistory::LinesFor(rows, m_scale.lineWidth),
                             m_view.bins.first, m_view.bins.last);
}

// Nothing is repainted here; the next paint shows the new state.
void CViewCanvas::LeftClick(const QPointF& logical) {
    m_view.LeftClick(ToDevice(logical), m_plot[SCOPE].GetRect(), SpectrumWidth());
}

void CViewCanvas::RightClick(const QPointF& logical) {
    m_view.RightClick(ToDevice(logical), m_plot[SCOPE].GetRect(), SpectrumWidth());
}

std::optional<double> CViewCanvas::Move(const QPointF& logical) {
    const std::optional<double> bin = m_view.Move(ToDevice(logical), SpectrumWidth());
    if (!bin)
        return std::nullopt;
    return BinToKHz(*bin, ShownSpanKHz(), SAMPLES_PER_FRAME);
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

bool CViewCanvas::ScrollWaterfall() {
    const CPlotArea& waterfall = m_plot[WATERFALL];
    const CRect rect = waterfall.GetRect();
    const int step = m_scale.lineWidth;
    // Qt scrolls by whole logical pixels: the line's rows and the view's
    // edges must fall on them.
    const double dpr = m_window.devicePixelRatioF();
    const double dy = step / dpr;
    const QRect logical = ExactLogicalRect(rect, dpr);
    if (dy != std::floor(dy) || dy < 1 || logical.isEmpty() || rect.Height() <= step ||
        !m_waterfallScroll.MayScroll(StartRow(waterfall.GetRow(), step), step))
        return false;
    // Moves the view's picture down within what the window shows and marks
    // the top line for repainting. Where the platform cannot move pixels, Qt
    // marks the whole view instead, and the paint shows it all.
    m_window.scroll(0, static_cast<int>(dy), logical);
    m_waterfallScroll.Scrolled();
    return true;
}

void CViewCanvas::NoteWaterfallPainted(const QRegion& region, int rowBefore) {
    const CPlotArea& waterfall = m_plot[WATERFALL];
    const CRect rect = waterfall.GetRect();
    const int step = m_scale.lineWidth;
    const int row = StartRow(rowBefore, step);
    const bool complete = waterfall.HasSurface() && rect.Height() >= 1 && row >= 0 &&
                          row + rect.Height() <= waterfall.GetSurface().Height();
    const double dpr = m_window.devicePixelRatioF();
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

void CViewCanvas::FillUncovered(CDC& dc) const {
    // What no view covers (the control strip) shows the window's colour.
    const CRect client = ClientRect();
    QRegion rest(ToQRect(client));
    for (const CPlotArea& view : m_plot)
        rest -= QRegion(ToQRect(view.GetRect()));
    if (rest.isEmpty())
        return;
    const QColor window = m_window.palette().color(QPalette::Window);
    CBrush brush;
    brush.CreateSolidBrush(RGB(window.red(), window.green(), window.blue()));
    for (const QRect& r : rest) {
        const CRect part{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        dc.FillRect(&part, &brush);
    }
    brush.DeleteObject();
}

void CViewCanvas::DrawStillParts(CDC& dc) const {
    FillUncovered(dc);
    const FrameResult& result = m_pipeline.Result();
    SpectrumOverlay overlay;
    overlay.levels = &result.shown;
    overlay.maxHold = &result.max;
    overlay.minHold = &result.min;
    overlay.peaks = result.peaks;
    if (result.options.snr)
        overlay.floor = result.Floor();
    overlay.range = result.options.range;
    overlay.markers = result.options.markers;
    overlay.snr = result.options.snr;
    overlay.centreHz = result.options.centreHz;
    overlay.optionsLine = FormatOptionsLine(result.options);
    // The options line ends where the scope covers the spectrum.
    overlay.optionsRight = m_plot[SCOPE].GetRect().left - m_plot[SPECTRUM].GetRect().left;
    overlay.coverBottom = m_plot[SCOPE].GetRect().bottom - m_plot[SPECTRUM].GetRect().top;
    m_plot[SPECTRUM].DrawSpectrum(&dc, SAMPLES_PER_FRAME, result.frame.SpanKHz(), m_view.bins,
                                  m_view.cursorX, overlay, m_scale);
    m_plot[SCOPE].DrawScope(&dc, m_view.scopeGain, m_view.scopeGain, m_scale);
}

void CViewCanvas::AddWaterfallLine() {
    const FrameResult& result = m_pipeline.Result();
    CPlotArea& waterfall = m_plot[WATERFALL];
    m_history.Add(result.levels.data(), SAMPLES_PER_FRAME, {waterfall.GetColorOffset(), m_colorMap},
                  m_view.bins, result.frame.time);
    waterfall.AddWaterfallLine(result.levels.data(), SAMPLES_PER_FRAME, m_view.bins, m_scale,
                               m_colorMap);
}

void CViewCanvas::DrawWindow(CDC& dc) const {
    DrawStillParts(dc);
    if (m_overview != nullptr) {
        m_overview->Draw(dc, m_plot[WATERFALL].GetRect(), m_view.bins,
                         {m_plot[WATERFALL].GetColorOffset(), m_colorMap}, m_scale);
        return;
    }
    m_plot[WATERFALL].DrawWaterfallView(&dc);
    DrawTimeScale(dc);
}

void CViewCanvas::DrawTimeScale(CDC& dc) const {
    if (!m_timeScaleOn)
        return;
    const CRect view = m_plot[WATERFALL].GetRect();
    m_timeScale.Draw(&dc, view, TimeScaleMarks(m_history, view.Height(), m_scale), m_scale);
}

void CViewCanvas::Paint(const QRegion& region) {
    const int waterfallRow = m_plot[WATERFALL].GetRow();
    // Every paint adds a line, as the screen's copy of the waterfall (which
    // a new frame's scroll moves down) expects; the overview in its place
    // adds none, and the waterfall starts afresh when it comes back.
    if (m_overview == nullptr)
        AddWaterfallLine();
    const CRect client = ClientRect();
    QPainter painter(&m_window);
    // A picture taken with grab() or render() is painted here as well, but
    // does not reach the screen.
    QBackingStore* store = m_window.backingStore();
    const bool toScreen = store != nullptr && painter.paintEngine() != nullptr &&
                          painter.paintEngine()->paintDevice() == store->paintDevice();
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
        // No client area: nothing to draw.
        if (target.IsCreated()) {
            CPaintDC dc(target);
            dc.SelectClipRects(DeviceRects(region, m_window.devicePixelRatioF()));
            DrawWindow(dc);
        }
        ReleaseBacking();
        if (m_overview == nullptr)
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
            m_backingImage.setDevicePixelRatio(m_window.devicePixelRatioF());
        }
    }
    {
        CPaintDC dc(m_backing);
        DrawWindow(dc);
    }
    if (m_overview == nullptr)
        NoteWaterfallPainted(toScreen ? region : QRegion(), waterfallRow);
    if (!m_backingImage.isNull())
        painter.drawImage(QPointF(0, 0), m_backingImage);
    if (!toScreen) {
        painter.end();
        ReleaseBacking();
    }
}

QImage CViewCanvas::BackingImage() const {
    if (!m_backingImage.isNull())
        return m_backingImage.copy();
    QBackingStore* store = m_window.backingStore();
    if (store == nullptr || store->paintDevice() == nullptr ||
        store->paintDevice()->devType() != QInternal::Image)
        return QImage();
    const CRect client = ClientRect();
    const auto* image = static_cast<const QImage*>(store->paintDevice());

    QImage picture = image->copy(0, 0, client.Width(), client.Height());
    picture.setDevicePixelRatio(m_window.devicePixelRatioF());
    return picture;
}

QImage CViewCanvas::ViewsPicture() const {
    const CRect client = ClientRect();
    CSurfaceDC dc(client.Width(), client.Height());
    const CPlotArea& waterfall = m_plot[WATERFALL];
    if (m_overview != nullptr || (waterfall.HasSurface() && waterfall.GetShownRow() >= 0))
        DrawWindow(dc);
    else
        DrawStillParts(dc);
    CBitmap& bitmap = dc.Bitmap();
    if (bitmap.Width() == 0 || bitmap.Height() == 0)
        return QImage();
    QImage picture(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                   bitmap.Stride() * static_cast<int>(sizeof(Pixel)), QImage::Format_RGB32);
    picture = picture.copy();
    picture.setDevicePixelRatio(m_window.devicePixelRatioF());
    return picture;
}
