#pragma once
// The three views as one thing: the spectrum, the waterfall and the scope,
// laid out in the window below its controls, at the window's scale; the view
// state the mouse changes; and the paint, which draws them in device pixels
// straight into the image the window system shows where it can, and into a
// picture of its own where it cannot. The figures drawn are the frame
// pipeline's result (pipeline/framepipeline.h): a paint works none out. A
// new frame repaints the three views; the waterfall's may be a scroll of
// what the screen shows and one new line.
#include "app/window/waterfallscroll.h"
#include "gdi/bitmap.h"
#include "gdi/types.h"
#include "link/wireformat.h"
#include "pipeline/framepipeline.h"
#include "plot/plotarea.h"
#include "plot/timescale.h"
#include "plot/viewscale.h"
#include "plot/viewstate.h"
#include "plot/waterfallhistory.h"

#include <QImage>
#include <QPointF>
#include <QRegion>

#include <optional>

class CDC;
class COverviewView;
class QWidget;

class CViewCanvas {
public:
    // Indexes of the views.
    static constexpr int SPECTRUM = 0;
    static constexpr int WATERFALL = 1;
    static constexpr int SCOPE = 2;

    // Draws into `window`, the views' whole client area, the figures of
    // `pipeline`'s result, whose options it sets.
    CViewCanvas(QWidget& window, CFramePipeline& pipeline);
    CViewCanvas(const CViewCanvas&) = delete;
    CViewCanvas& operator=(const CViewCanvas&) = delete;

    // Lays the views out afresh for the window's size and scale.
    void Layout();
    // The window moved to a screen of another scale since the last layout.
    bool ScaleChanged() const;

    // The pipeline took a new frame: the scope takes its samples, and the
    // three views are marked for repainting.
    void Show();
    // Paints the region (logical pixels) of the window; called from its
    // paint event. Each paint adds the waterfall line of the pipeline's
    // latest frame (AddWaterfallLine), then draws and changes nothing more.
    void Paint(const QRegion& region);

    // The mouse, at a point in logical pixels. Move: the frequency under
    // the pointer in kHz, or none.
    void LeftClick(const QPointF& logical);
    void RightClick(const QPointF& logical);
    std::optional<double> Move(const QPointF& logical);

    // The waterfall's colour offset in dB.
    void SetColorOffset(int offset);
    // Averaging, holds, noise floor and level range (--average and the
    // rest); the spectrum is repainted with them.
    void SetViewOptions(const ViewOptions& options);
    const ViewOptions& GetViewOptions() const { return m_pipeline.Options(); }
    // Starts the average and the holds afresh.
    void ResetLevels();
    // The waterfall starts afresh: no lines kept, all black, the next frame
    // its first line (after a seek in a capture).
    void StartWaterfallAfresh();
    // The level range that fits the spectrum's levels as they stand (see
    // LevelRange::Fit); none before a frame with finite levels.
    std::optional<LevelRange> FitLevelRange() const;
    // Marker A (or B) on the strongest bin near the point's column, which
    // lies anywhere outside the scope; false, and nothing set, in the scope.
    bool SetMarker(bool b, const QPointF& logical);
    // The map new waterfall lines are coloured by; lines already drawn keep
    // their colours.
    void SetColorMap(ColorMap map) { m_colorMap = map; }
    ColorMap GetColorMap() const { return m_colorMap; }
    // The time scale along the waterfall's left edge.
    void SetTimeScale(bool on);
    bool HasTimeScale() const { return m_timeScaleOn; }
    // The colour offset that fits the waterfall's lines on view, at the
    // bins shown; none without a line of finite levels.
    std::optional<int> FitColorOffset() const;

    // The overview drawn in the waterfall's place, or none: the live
    // waterfall back, started afresh. The overview is the caller's.
    void SetOverview(COverviewView* overview);
    bool ShowsOverview() const { return m_overview != nullptr; }
    // The overview's rows or position changed: its view is repainted.
    void ShowOverviewChange();
    // Where the first frame of the overview's row under the point ends in
    // the capture; none outside the overview's rows or without one.
    std::optional<long long> OverviewEndAt(const QPointF& logical) const;

    const CPlotArea& Plot(int index) const { return m_plot[index]; }
    // Where a view lies in the pictures below, in device pixels, as last
    // laid out.
    CRect ViewRect(int index) const { return m_plot[index].GetRect(); }
    const ViewState& View() const { return m_view; }
    // The views' fixed sizes at the scale of the last layout.
    const ViewScale& Scale() const { return m_scale; }
    // A copy of the picture the last paint drew into, in device pixels: the
    // image the window system shows, or the window's own picture where the
    // views cannot draw into that. (On X11 the server scrolls its own copy
    // of the waterfall, and this image keeps the rows from before.)
    QImage BackingImage() const;
    // The picture a full paint would show now, drawn afresh without adding
    // a waterfall line: the window's colour where no view is, the spectrum
    // and the scope as they stand, and the waterfall's surface from the row
    // its last line was shown at. Rows the surface lacks are left black.
    QImage ViewsPicture() const;

private:
    CRect ClientRect() const;
    CPoint ToDevice(const QPointF& logical) const;
    void InvalidateDeviceRect(const CRect& rect);
    void ReleaseBacking();
    void FillUncovered(CDC& dc) const;
    // The window's colour, the spectrum and the scope: all a paint draws
    // but the waterfall, which adds a line each time.
    void DrawStillParts(CDC& dc) const;
    // What a paint draws: the still parts, the waterfall as its surface
    // holds it and the time scale.
    void DrawWindow(CDC& dc) const;
    // The one change a paint makes to the views: the newest frame's levels
    // become the waterfall's next line, kept and drawn into its surface.
    void AddWaterfallLine();
    // The span the views are drawn for, in kHz: that of the frame shown.
    double ShownSpanKHz() const { return m_pipeline.Result().frame.SpanKHz(); }
    void DrawTimeScale(CDC& dc) const;
    bool ScrollWaterfall();
    void NoteWaterfallPainted(const QRegion& region, int rowBefore);
    int SpectrumWidth() const { return m_plot[SPECTRUM].GetRect().Width(); }

    QWidget& m_window;
    CFramePipeline& m_pipeline;
    // The views' rectangles; the scope's ring holds the samples it draws
    // and the waterfall's plot area its surface.
    CPlotArea m_plot[3];
    ViewState m_view;
    // The window's own picture, only where the views cannot draw straight
    // into the window system's image.
    CBitmap m_backing;
    QImage m_backingImage;
    // The device pixel ratio of the last layout.
    double m_layoutRatio = 0;
    CWaterfallScroll m_waterfallScroll;
    ViewScale m_scale;
    // The waterfall's lines, kept for as many as the screen's height shows,
    // so that a new surface is drawn again from them.
    CWaterfallHistory m_history;
    ColorMap m_colorMap = ColorMap::Classic;
    bool m_timeScaleOn = false;
    // Keeps the labels' pictures from paint to paint.
    mutable CTimeScale m_timeScale;
    COverviewView* m_overview = nullptr;
};
