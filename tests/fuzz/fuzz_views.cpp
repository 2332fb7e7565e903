// The three views drawn with any arguments the fuzzer picks: bin ranges of
// any ints, any cursor, gains and levels of any double (NaN, infinities,
// zero, huge), rectangles of any size from negative to 8000 pixels, samples
// decoded from any payload or of any bit pattern, any screen scale, several
// drawings in a row with resizes in between. The spectrum also with what an
// overlay adds (levels and holds of any doubles, ranges at and beyond their
// limits, markers anywhere, any options line), the waterfall under every
// colour map and redrawn from a history of any lines, and the time scale's
// marks over it. Besides the sanitizers' findings, a view must never touch
// the window outside its rectangle, two drawings of the same state must give
// the same picture, the waterfall's row must step as it does, and every
// colour must lie on the waterfall's colour scale.
#include "gdi/dc.h"
#include "link/wireformat.h"
#include "plot/colormap.h"
#include "plot/levelrange.h"
#include "plot/markers.h"
#include "plot/plotarea.h"
#include "plot/spectrumoverlay.h"
#include "plot/timescale.h"
#include "plot/viewscale.h"
#include "plot/waterfallhistory.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "fuzz_views: %s:%d: %s\n", __FILE__, __LINE__, #condition);       \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// The window the views draw on stays small, so that comparing it is cheap.
constexpr int kMaxWindowSide = 160;
// A view's own surfaces are its rectangle's size (the waterfall's twice as
// high): sides up to 8000 pixels, but no more pixels than this (8000 x 2,
// 1 x 8000, 128 x 128), so that no input runs the fuzzer out of memory and
// the runs stay quick.
constexpr int kMaxSide = 8000;
constexpr std::int64_t kMaxViewPixels = 1 << 14;
// Positions of rectangles; well inside an int together with any size.
constexpr int kMaxOffset = 100000;
constexpr int kMaxRingLength = 2048;
constexpr int kMaxBins = 4096;
// Drawing operations per input; enough for long chains of resizes and rows.
constexpr int kMaxOperations = 32;
// Lines a fuzzed history keeps at most, and spikes in a fuzzed row of levels.
constexpr int kMaxHistoryLines = 96;
constexpr int kMaxSpikes = 8;
constexpr int kMaxTextLength = 48;
// A time mark's label: as long as the longest FormatLineTime gives
// ("-2562047788015:12:55"). Each label is a picture of its own, as large as
// its text in the scale's font, so longer ones only cost memory and time.
constexpr int kMaxLabelLength = 20;
constexpr int kMaxMarks = 4;
// The time scale is drawn at screen scales up to this: its labels' pictures
// grow with the scale's font, and above it only cost time.
constexpr double kMaxTimeScaleRatio = 4.0;

double AnyDouble(FuzzedDataProvider& in) {
    static constexpr double kSpecial[] = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        0.0,
        -0.0,
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::denorm_min(),
        1e-300,
        1e300,
        2147483648.0,
        -2147483649.0,
    };
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return in.PickValueInArray(kSpecial);
    case 1:
        return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
    case 2:
        return in.ConsumeFloatingPointInRange(-1000.0, 1000.0);
    default:
        return in.ConsumeFloatingPoint<double>();
    }
}

int AnyInt(FuzzedDataProvider& in) {
    if (in.ConsumeBool())
        return in.ConsumeIntegralInRange(-2048, 2048);
    return in.ConsumeIntegral<int>();
}

CRect AnyRect(FuzzedDataProvider& in) {
    const int left = in.ConsumeIntegralInRange(-kMaxOffset, kMaxOffset);
    const int top = in.ConsumeIntegralInRange(-kMaxOffset, kMaxOffset);
    int width = in.ConsumeIntegralInRange(-kMaxSide, kMaxSide);
    int height = in.ConsumeIntegralInRange(-kMaxSide, kMaxSide);
    if (width > 0 && height > 0 && std::int64_t{width} * height > kMaxViewPixels)
        height = std::max(1, static_cast<int>(kMaxViewPixels / width));
    if (in.ConsumeBool()) {
        // Mostly on or near the small window, where drawings show.
        return CRect{left % kMaxWindowSide, top % kMaxWindowSide,
                     left % kMaxWindowSide + width % (2 * kMaxWindowSide),
                     top % kMaxWindowSide + height % (2 * kMaxWindowSide)};
    }
    return CRect{left, top, left + width, top + height};
}

// The FFT length: mostly the window's 1024 or another power of two.
int AnyBins(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return SAMPLES_PER_FRAME;
    case 1:
        return 1 << in.ConsumeIntegralInRange(0, 12);
    default:
        return in.ConsumeIntegralInRange(-4, kMaxBins);
    }
}

double AnySpan(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return SPAN_WIDE_KHZ;
    case 1:
        return SPAN_NARROW_KHZ;
    default:
        return AnyDouble(in);
    }
}

// A level in dB: mostly where spectra lie, else any double.
double AnyLevel(FuzzedDataProvider& in) {
    if (in.ConsumeBool())
        return in.ConsumeFloatingPointInRange(-250.0, 350.0);
    return AnyDouble(in);
}

// `count` levels (none for a count below one): one level everywhere, or a
// ramp, with a few spikes of any level.
std::vector<double> AnyLevels(FuzzedDataProvider& in, int count) {
    std::vector<double> levels(std::max(count, 0), AnyLevel(in));
    if (in.ConsumeBool()) {
        const double step = AnyLevel(in) / 1024.0;
        for (std::size_t i = 0; i < levels.size(); ++i)
            levels[i] += step * static_cast<double>(i);
    }
    const int spikes = in.ConsumeIntegralInRange(0, kMaxSpikes);
    for (int k = 0; k < spikes && !levels.empty(); ++k)
        levels[in.ConsumeIntegralInRange<std::size_t>(0, levels.size() - 1)] = AnyLevel(in);
    return levels;
}

LevelRange AnyLevelRange(FuzzedDataProvider& in) {
    const LevelRange kLimits[] = {
        LevelRange{},
        LevelRange{LevelRange::LOWEST, LevelRange::HIGHEST},
        LevelRange{LevelRange::LOWEST, LevelRange::LOWEST + LevelRange::NARROWEST},
        LevelRange{LevelRange::HIGHEST - LevelRange::NARROWEST, LevelRange::HIGHEST},
        LevelRange{0.0, 0.0},
        LevelRange{100.0, -100.0},
    };
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return in.PickValueInArray(kLimits);
    case 1:
        return LevelRange{}.Shifted(AnyDouble(in)).Narrowed().Widened();
    default:
        return LevelRange{AnyDouble(in), AnyDouble(in)};
    }
}

ColorMap AnyColorMap(FuzzedDataProvider& in) {
    return in.PickValueInArray(kColorMaps);
}

// A bin for a marker: on the spectrum's bins, none, or any int.
int AnyMarker(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return in.ConsumeIntegralInRange(0, SAMPLES_PER_FRAME - 1);
    case 1:
        return Markers::NONE;
    default:
        return AnyInt(in);
    }
}

// Text as the views show it, or any bytes.
std::string AnyText(FuzzedDataProvider& in, int maxLength = kMaxTextLength) {
    static const char* const kTexts[] = {"", "avg 16 · max hold", "-10:140 dB", "12:00:00",
                                         "+100:01:01"};
    if (in.ConsumeBool())
        return in.PickValueInArray(kTexts);
    return in.ConsumeRandomLengthString(maxLength);
}

LineTime AnyLineTime(FuzzedDataProvider& in) {
    const LineTime::Kind kKinds[] = {LineTime::Kind::Unknown, LineTime::Kind::Clock,
                                     LineTime::Kind::Offset};
    const LineTime::Kind kind = in.PickValueInArray(kKinds);
    return LineTime{kind, in.ConsumeIntegral<std::int64_t>()};
}

LineColouring AnyColouring(FuzzedDataProvider& in) {
    return LineColouring{AnyInt(in), AnyColorMap(in)};
}

void PushSamples(FuzzedDataProvider& in, CPlotArea& area) {
    std::vector<double> re;
    std::vector<double> im;
    if (in.ConsumeBool()) {
        // A payload of any bytes, decoded as the receiver decodes it.
        std::vector<unsigned char> payload =
            in.ConsumeBytes<unsigned char>(in.ConsumeIntegralInRange(0, PAYLOAD_BYTES));
        payload.resize(payload.size() - payload.size() % BYTES_PER_SAMPLE);
        re.resize(payload.size() / BYTES_PER_SAMPLE);
        im.resize(re.size());
        DecodePayload(re.data(), im.data(), payload.data(), static_cast<int>(payload.size()));
    } else {
        const int count = in.ConsumeIntegralInRange(0, 64);
        for (int i = 0; i < count; ++i) {
            re.push_back(AnyDouble(in));
            im.push_back(AnyDouble(in));
        }
    }
    // A short block, or a count of nothing.
    const int count = in.ConsumeBool() ? static_cast<int>(re.size())
                                       : in.ConsumeIntegralInRange(-4, static_cast<int>(re.size()));
    area.Push(re.data(), im.data(), count);
}

// Every colour of the scale: black to blue, blue to cyan, cyan to green,
// green to yellow, yellow to red.
bool OnColourScale(COLORREF c) {
    const int r = GetRValue(c);
    const int g = GetGValue(c);
    const int b = GetBValue(c);
    return (c >> 24) == 0 && ((r == 0 && g == 0) || (r == 0 && b == 255) || (r == 0 && g == 255) ||
                              (g == 255 && b == 0) || (r == 255 && b == 0));
}

// Where a colour lies along the scale, black 0 to red 1275; the colours
// where two ramps meet give the same place from either ramp.
int ScalePlace(COLORREF c) {
    const int r = GetRValue(c);
    const int g = GetGValue(c);
    const int b = GetBValue(c);
    if (r == 0 && g == 0)
        return b;
    if (r == 0 && b == 255)
        return 255 + g;
    if (r == 0 && g == 255)
        return 510 + (255 - b);
    if (g == 255 && b == 0)
        return 765 + r;
    return 1020 + (255 - g);
}

// Any value gives a colour of the scale, one that is not a number or lies
// below it black, and a larger value never a colour further down the scale
// (up to values whose step count no int holds, which count as below).
void CheckLevelToColor(double a, double b) {
    const COLORREF ca = CPlotArea::LevelToColor(a);
    const COLORREF cb = CPlotArea::LevelToColor(b);
    FUZZ_CHECK(OnColourScale(ca) && OnColourScale(cb));
    if (!(a * 1280.0 >= 0.0))
        FUZZ_CHECK(ca == RGB(0, 0, 0));
    const double limit = 1.0e6;
    if (a < b && a > -limit && b < limit)
        FUZZ_CHECK(ScalePlace(ca) <= ScalePlace(cb));
}

// The window before a drawing, to find pixels a view had no business with.
class WindowCheck {
public:
    explicit WindowCheck(CSurfaceDC& window) : m_window(window) {
        const CBitmap& bits = window.Bitmap();
        m_before.assign(bits.Bits(), bits.Bits() + bits.Width() * bits.Height());
    }

    void NothingOutside(const CRect& view) const {
        const CBitmap& bits = m_window.Bitmap();
        for (int y = 0; y < bits.Height(); ++y) {
            for (int x = 0; x < bits.Width(); ++x) {
                if (view.PtInRect(CPoint{x, y}))
                    continue;
                const std::size_t at = static_cast<std::size_t>(y) * bits.Width() + x;
                FUZZ_CHECK(bits.Bits()[at] == m_before[at]);
            }
        }
    }

    // Puts the window back as it was, for a second drawing of the same state.
    void Restore() const {
        CBitmap& bits = m_window.Bitmap();
        std::copy(m_before.begin(), m_before.end(), bits.Bits());
    }

    std::vector<Pixel> Inside(const CRect& view) const {
        std::vector<Pixel> pixels;
        const CBitmap& bits = m_window.Bitmap();
        for (int y = 0; y < bits.Height(); ++y) {
            for (int x = 0; x < bits.Width(); ++x) {
                if (view.PtInRect(CPoint{x, y}))
                    pixels.push_back(bits.Bits()[static_cast<std::size_t>(y) * bits.Width() + x]);
            }
        }
        return pixels;
    }

private:
    CSurfaceDC& m_window;
    std::vector<Pixel> m_before;
};

struct Views {
    CPlotArea spectrum;
    CPlotArea waterfall;
    CPlotArea scope;
    ViewScale scale;
    CWaterfallHistory history;
    CTimeScale timeScale;
};

CPlotArea& PickArea(FuzzedDataProvider& in, Views& views) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return views.spectrum;
    case 1:
        return views.waterfall;
    default:
        return views.scope;
    }
}

// The spectrum drawn plain or with an overlay, whose vectors are used when
// they hold one level per bin and must be safe when they do not.
void DrawSpectrum(FuzzedDataProvider& in, Views& views, CSurfaceDC& window) {
    const int n = AnyBins(in);
    const double span = AnySpan(in);
    const int first = AnyInt(in);
    const int last = AnyInt(in);
    const int cursor = AnyInt(in);
    const bool overlaid = in.ConsumeBool();
    const double top = in.ConsumeBool() ? 150.0 : AnyDouble(in);
    const auto size = [&in, n] { return in.ConsumeBool() ? n : in.ConsumeIntegralInRange(0, 64); };
    std::vector<double> levels;
    std::vector<double> maxHold;
    std::vector<double> minHold;
    SpectrumOverlay overlay;
    if (overlaid) {
        if (in.ConsumeBool()) {
            levels = AnyLevels(in, size());
            overlay.levels = &levels;
        }
        if (in.ConsumeBool()) {
            maxHold = AnyLevels(in, size());
            overlay.maxHold = &maxHold;
        }
        if (in.ConsumeBool()) {
            minHold = AnyLevels(in, size());
            overlay.minHold = &minHold;
        }
        overlay.range = AnyLevelRange(in);
        overlay.markers = Markers{AnyMarker(in), AnyMarker(in)};
        overlay.snr = in.ConsumeBool();
        // Any centre the command line and the remote port let through.
        if (in.ConsumeBool())
            overlay.centreHz = in.ConsumeFloatingPointInRange<double>(-1e12, 1e12);
        overlay.optionsLine = AnyText(in);
        overlay.optionsRight = in.ConsumeBool() ? -1 : AnyInt(in);
        overlay.coverBottom = AnyInt(in);
    }
    const bool twice = in.ConsumeBool();
    const auto draw = [&] {
        if (overlaid)
            views.spectrum.DrawSpectrum(&window, n, span, BinRange{first, last}, cursor, overlay,
                                        views.scale);
        else
            views.spectrum.DrawSpectrum(&window, n, span, BinRange{first, last}, cursor, top,
                                        views.scale);
    };
    const WindowCheck check(window);
    draw();
    check.NothingOutside(views.spectrum.GetRect());
    if (twice) {
        const std::vector<Pixel> firstPicture = check.Inside(views.spectrum.GetRect());
        check.Restore();
        draw();
        FUZZ_CHECK(check.Inside(views.spectrum.GetRect()) == firstPicture);
    }
}

void DrawScope(FuzzedDataProvider& in, Views& views, CSurfaceDC& window) {
    const double gainX = AnyDouble(in);
    const double gainY = in.ConsumeBool() ? gainX : AnyDouble(in);
    const bool twice = in.ConsumeBool();
    const WindowCheck check(window);
    views.scope.DrawScope(&window, gainX, gainY, views.scale);
    check.NothingOutside(views.scope.GetRect());
    if (twice) {
        const std::vector<Pixel> firstPicture = check.Inside(views.scope.GetRect());
        check.Restore();
        views.scope.DrawScope(&window, gainX, gainY, views.scale);
        FUZZ_CHECK(check.Inside(views.scope.GetRect()) == firstPicture);
    }
}

// A line of the waterfall, from the ring or from levels of its own, under
// any map; the line is kept in the history as the window keeps it.
void DrawWaterfall(FuzzedDataProvider& in, Views& views, CSurfaceDC& window) {
    const int len = AnyBins(in);
    const int first = AnyInt(in);
    const int last = AnyInt(in);
    const ColorMap map = AnyColorMap(in);
    const bool own = in.ConsumeBool();
    const std::vector<double> levels = own ? AnyLevels(in, len) : std::vector<double>();
    CPlotArea& area = views.waterfall;
    const int row = area.GetRow();
    const int height = area.GetRect().Height();
    const WindowCheck check(window);
    if (own)
        area.DrawWaterfallLevels(&window, levels.data(), len, BinRange{first, last}, views.scale,
                                 map);
    else
        area.DrawWaterfall(&window, len, BinRange{first, last}, views.scale, map);
    check.NothingOutside(area.GetRect());
    // One row step for each of the line's rows.
    int expected = row;
    if (area.HasSurface()) {
        for (int k = 0; k < views.scale.lineWidth; ++k)
            expected = expected - 1 >= 1 ? expected - 1 : height;
    }
    FUZZ_CHECK(area.GetRow() == expected);
    if (own)
        views.history.Add(levels.data(), len, LineColouring{area.GetColorOffset(), map},
                          BinRange{first, last}, AnyLineTime(in));
}

// Lines of any levels, colouring, range and time into the history, or a new
// capacity for it: any, or the lines the waterfall's height holds.
void FillHistory(FuzzedDataProvider& in, Views& views) {
    if (in.ConsumeBool()) {
        const int lines = in.ConsumeBool()
                              ? CWaterfallHistory::LinesFor(views.waterfall.GetRect().Height(),
                                                            views.scale.lineWidth)
                              : in.ConsumeIntegralInRange(-4, kMaxHistoryLines);
        views.history.SetCapacity(std::min(lines, kMaxHistoryLines));
        return;
    }
    const int count = in.ConsumeIntegralInRange(0, 4);
    for (int k = 0; k < count; ++k) {
        const std::vector<double> levels =
            AnyLevels(in, in.ConsumeBool() ? CWaterfallHistory::kLevelsPerLine
                                           : in.ConsumeIntegralInRange(-4, kMaxBins));
        views.history.Add(levels.data(), static_cast<int>(levels.size()), AnyColouring(in),
                          BinRange{AnyInt(in), AnyInt(in)}, AnyLineTime(in));
    }
}

// The waterfall's surface drawn again from the history, as after a resize,
// each line as it was coloured or all recoloured; twice from the same
// history gives the same surface.
void RedrawWaterfall(FuzzedDataProvider& in, Views& views) {
    const bool recolour = in.ConsumeBool();
    const LineColouring colouring = AnyColouring(in);
    CPlotArea& area = views.waterfall;
    const auto surface = [&area] {
        const CBitmap& bits = area.GetSurface();
        if (!area.HasSurface() || !bits.IsCreated())
            return std::vector<Pixel>();
        return std::vector<Pixel>(bits.Bits(), bits.Bits() + bits.Width() * bits.Height());
    };
    area.RedrawWaterfall(views.history, views.scale, recolour ? &colouring : nullptr);
    const std::vector<Pixel> once = surface();
    area.RedrawWaterfall(views.history, views.scale, recolour ? &colouring : nullptr);
    FUZZ_CHECK(surface() == once);
}

// The time scale's marks over a view: those of the history for a view of
// the waterfall's height (or any), or marks of any texts on rows as far
// from the view as a rectangle's position goes; drawn
// within the view only, and the same twice (the second time from the
// labels it keeps).
void DrawTimeScale(FuzzedDataProvider& in, Views& views, CSurfaceDC& window) {
    const ViewScale scale = views.scale.ratio <= kMaxTimeScaleRatio
                                ? views.scale
                                : ViewScale::ForRatio(kMaxTimeScaleRatio);
    std::vector<TimeMark> marks;
    if (in.ConsumeBool()) {
        const int height = in.ConsumeBool() ? views.waterfall.GetRect().Height()
                                            : in.ConsumeIntegralInRange(-4, kMaxSide);
        marks = TimeScaleMarks(views.history, height, scale);
    } else {
        const int count = in.ConsumeIntegralInRange(0, kMaxMarks);
        for (int k = 0; k < count; ++k)
            marks.push_back(TimeMark{in.ConsumeIntegralInRange(-kMaxOffset, kMaxOffset),
                                     AnyText(in, kMaxLabelLength)});
    }
    const CRect view = in.ConsumeBool() ? views.waterfall.GetRect() : AnyRect(in);
    const bool twice = in.ConsumeBool();
    const WindowCheck check(window);
    views.timeScale.Draw(&window, view, marks, scale);
    check.NothingOutside(view);
    if (twice) {
        const std::vector<Pixel> firstPicture = check.Inside(view);
        check.Restore();
        views.timeScale.Draw(&window, view, marks, scale);
        FUZZ_CHECK(check.Inside(view) == firstPicture);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    CSurfaceDC window(in.ConsumeIntegralInRange(0, kMaxWindowSide),
                      in.ConsumeIntegralInRange(0, kMaxWindowSide));
    Views views;
    // The window gives every area 1024 samples; other lengths, and none at
    // all, must be safe as well.
    for (CPlotArea* area : {&views.spectrum, &views.waterfall, &views.scope}) {
        switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:
            area->SetLength(SAMPLES_PER_FRAME);
            break;
        case 1:
            area->SetLength(in.ConsumeIntegralInRange(1, kMaxRingLength));
            break;
        default:
            break;
        }
    }
    views.spectrum.SetRect(AnyRect(in));
    views.scope.SetRect(AnyRect(in));
    if (in.ConsumeBool())
        views.waterfall.Resize(&window, AnyRect(in));

    for (int op = 0; op < kMaxOperations && in.remaining_bytes() > 0; ++op) {
        switch (in.ConsumeIntegralInRange(0, 13)) {
        case 0:
            PushSamples(in, PickArea(in, views));
            break;
        case 1:
            views.spectrum.SetRect(AnyRect(in));
            break;
        case 2:
            views.scope.SetRect(AnyRect(in));
            break;
        case 3:
            views.waterfall.Resize(&window, AnyRect(in));
            break;
        case 4:
            DrawSpectrum(in, views, window);
            break;
        case 5:
            DrawScope(in, views, window);
            break;
        case 6:
            DrawWaterfall(in, views, window);
            break;
        case 7:
            views.waterfall.SetColorOffset(AnyInt(in));
            break;
        case 8: {
            const double a = AnyDouble(in);
            const double b = in.ConsumeBool() ? AnyDouble(in) : a + in.ConsumeProbability<double>();
            CheckLevelToColor(a, b);
            break;
        }
        case 9:
            views.scale = ViewScale::ForRatio(AnyDouble(in));
            break;
        case 10:
            FillHistory(in, views);
            break;
        case 11:
            RedrawWaterfall(in, views);
            break;
        case 12:
            DrawTimeScale(in, views, window);
            break;
        default:
            PickArea(in, views).SetLength(in.ConsumeIntegralInRange(1, kMaxRingLength));
            break;
        }
    }
    return 0;
}
