#pragma once
// The record behind each of the three views: its sample history (two rings
// advanced by one write index), its rectangle in the main window, the
// waterfall's colour offset and off-screen surface, and the views' signal
// processing and drawing.
#include "gdi/dc.h"
#include "gdi/types.h"
#include "plot/binrange.h"
#include "plot/colormap.h"
#include "plot/viewscale.h"

#include <vector>

class CWaterfallHistory;
struct LineColouring;
struct SpectrumOverlay;
struct SpectrumText;

// The level at the spectrum's top edge, in dB.
constexpr double SPECTRUM_TOP_DB = 150.0;

class CPlotArea {
public:
    CPlotArea();
    CPlotArea(const CPlotArea&) = delete;
    CPlotArea& operator=(const CPlotArea&) = delete;
    ~CPlotArea();

    // Rings of `length` zeroed samples (length >= 1); any history is lost.
    void SetLength(int length);
    // Appends `count` samples; more than the ring holds overwrite in turn.
    void Push(const double* re, const double* im, int count);
    void SetRect(const CRect& rect);
    // Stores the rectangle and rebuilds the off-screen surface, W x 2H,
    // compatible with dc. The new surface is not cleared.
    void Resize(CDC* dc, const CRect& rect);
    CRect GetRect() const { return m_rect; }
    void SetColorOffset(int offset) { m_nColorOffset = offset; }

    // Signal processing.
    static void MakeWindow(double* window, int n);
    // In-place radix-2 transform; n a power of two.
    static void FFT(int n, double angle, double* re, double* im);
    // Levels in dB, display order (centre frequency at n / 2), of the ring.
    void ComputeLevels(int n, double* levels) const;
    // How many times ComputeLevels has run in this process: the measure of
    // what a paint or a frame costs in transforms.
    static long long LevelsComputed();
    // Ten largest local maxima of p, strongest first, -1 for empty entries.
    static constexpr int PEAK_COUNT = 10;
    // The spectrum's peak list shows the strongest of them.
    static constexpr int LISTED_PEAKS = 3;
    static void FindPeaks(const double* p, int n, int* peaks);

    // Views, drawn in device pixels with the fixed sizes of `scale`. The
    // spectrum's heights run from 0 dB at its bottom to `top` at its top edge;
    // the window draws with SPECTRUM_TOP_DB.
    void DrawSpectrum(CDC* dc, int n, double span, const BinRange& bins, int cursorX, double top,
                      const ViewScale& scale = ViewScale()) const;
    // The same with what `overlay` adds; its level range takes the place of
    // the top level. Given `drawn`, it receives every text drawn, with its
    // box in the view's own pixels.
    void DrawSpectrum(CDC* dc, int n, double span, const BinRange& bins, int cursorX,
                      const SpectrumOverlay& overlay, const ViewScale& scale = ViewScale(),
                      std::vector<SpectrumText>* drawn = nullptr) const;
    // Adds scale.lineWidth rows of the latest spectrum, coloured by `map`.
    void DrawWaterfall(CDC* dc, int len, const BinRange& bins, const ViewScale& scale = ViewScale(),
                       ColorMap map = ColorMap::Classic);
    // The same from the len levels ComputeLevels gave, for a caller that
    // keeps them: AddWaterfallLine, then DrawWaterfallView.
    void DrawWaterfallLevels(CDC* dc, const double* levels, int len, const BinRange& bins,
                             const ViewScale& scale = ViewScale(),
                             ColorMap map = ColorMap::Classic);
    // The two steps of a waterfall's drawing: the new line drawn into the
    // surface, which moves the view's start row; and the view copied from
    // the surface, from the row the last line was drawn at (nothing before
    // the first line or without a surface).
    void AddWaterfallLine(const double* levels, int len, const BinRange& bins,
                          const ViewScale& scale = ViewScale(), ColorMap map = ColorMap::Classic);
    void DrawWaterfallView(CDC* dc) const;
    // Draws the whole surface again from the kept lines, at its present
    // size, each across the bins it was drawn at and coloured as it was or,
    // given `recolour`, all alike. The newest kept line lies just below
    // where the next drawing puts its line, the older ones below it; rows
    // without a kept line are opaque black.
    void RedrawWaterfall(const CWaterfallHistory& history, const ViewScale& scale = ViewScale(),
                         const LineColouring* recolour = nullptr);
    // The classic ramp's colour of scale position `value` (see colormap.h).
    static COLORREF LevelToColor(double value);
    // At gain g a unit of sample value is g logical pixels.
    void DrawScope(CDC* dc, double gainX, double gainY, const ViewScale& scale = ViewScale()) const;

    // Read access for the views, tests and tools.
    const double* GetReal() const { return m_pReal; }
    const double* GetImag() const { return m_pImag; }
    int GetWriteIndex() const { return m_nWrite; }
    int GetLength() const { return m_nLength; }
    int GetColorOffset() const { return m_nColorOffset; }
    int GetRow() const { return m_nRow; }
    // The surface row the waterfall's last drawing copied the view from;
    // -1 before the first.
    int GetShownRow() const { return m_nShownRow; }
    bool HasSurface() const { return m_pOldBitmap != nullptr; }
    const CBitmap& GetSurface() const { return m_bitmap; }
    // The memory context that holds the surface.
    const CDC& GetSurfaceDC() const { return m_memDC; }

private:
    void ReleaseSurface();

    double* m_pReal;
    double* m_pImag;
    int m_nWrite;
    int m_nLength;
    int m_nColorOffset;
    CRect m_rect;
    CDC m_memDC;
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap;
    int m_nRow;
    int m_nShownRow = -1;
};
