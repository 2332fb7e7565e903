// Draws the three views of a window with a steady two-tone signal into a PNG:
//   render-views [OUTPUT.png [WIDTH HEIGHT [MAP [SCALE [time]]]]]
// (default docs/views.png 900 600 classic 1): the waterfall in colour map
// MAP, the views' figures at SCALE device pixels per logical pixel, and with
// "time" the waterfall's time scale, each line 270 ms after the one before.
// The waterfall's history is filled by painting slightly different blocks
// first, one more than its height, as a window would after that many frames.
#include "gdi/dc.h"
#include "link/wireformat.h"
#include "plot/plotarea.h"
#include "plot/plotlayout.h"
#include "plot/timescale.h"
#include "plot/waterfallhistory.h"

#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kBins = SAMPLES_PER_FRAME;
// Sample values of a moderate signal: the strong tone is about 91 dB, the
// noise floor about 32 dB.
constexpr double kSampleScale = 100.0;
// Brings the noise floor to the blue end of the waterfall's scale and the
// tones to its red end.
constexpr int kColourOffset = -28;
// A gain the scope's clicks can reach (1 halved once) that keeps the samples
// inside the square.
constexpr double kScopeGain = 0.5;
constexpr COLORREF kStripColour = RGB(32, 32, 32);
constexpr int kMsPerLine = 270;

// Unit tone 100 bins above the centre, a 0.3 tone 37 below whose strength
// breathes slowly from block to block, and light noise.
void MakeBlock(int index, std::mt19937& random, std::vector<double>& re, std::vector<double>& im) {
    std::normal_distribution<double> noise(0.0, 0.02);
    const double weak = 0.3 * (1.0 + 0.5 * std::sin(index * 0.05));
    for (int n = 0; n < kBins; ++n) {
        const double a = 2.0 * std::numbers::pi * 100 * n / kBins;
        const double b = 2.0 * std::numbers::pi * -37 * n / kBins;
        re[n] = kSampleScale * (std::cos(a) + weak * std::cos(b) + noise(random));
        im[n] = kSampleScale * (std::sin(a) + weak * std::sin(b) + noise(random));
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* output = argc > 1 ? argv[1] : "docs/views.png";
    const int width = argc > 3 ? std::atoi(argv[2]) : 900;
    const int height = argc > 3 ? std::atoi(argv[3]) : 600;
    if (width < 1 || height < 1 || width > 8000 || height > 8000) {
        std::fprintf(stderr, "render-views: size %d x %d out of range 1 .. 8000\n", width, height);
        return 2;
    }
    const std::optional<ColorMap> map = argc > 4 ? ColorMapByName(argv[4]) : ColorMap::Classic;
    if (!map) {
        std::fprintf(stderr, "render-views: no colour map %s\n", argv[4]);
        return 2;
    }
    const ViewScale scale = ViewScale::ForRatio(argc > 5 ? std::atof(argv[5]) : 1.0);
    const bool timeScale = argc > 6 && std::string(argv[6]) == "time";

    CSurfaceDC window(width, height);
    CBrush strip;
    strip.CreateSolidBrush(kStripColour);
    const CRect client{0, 0, width, height};
    window.FillRect(&client, &strip);
    strip.DeleteObject();

    const PlotLayout layout = ComputePlotLayout(client, scale);
    CPlotArea spectrum, waterfall, scope;
    for (CPlotArea* area : {&spectrum, &scope, &waterfall})
        area->SetLength(kBins);
    spectrum.SetRect(layout.spectrum);
    scope.SetRect(layout.scope);
    waterfall.Resize(&window, layout.waterfall);
    waterfall.SetColorOffset(kColourOffset);

    CWaterfallHistory history(
        CWaterfallHistory::LinesFor(layout.waterfall.Height(), scale.lineWidth));
    std::mt19937 random(2024);
    std::vector<double> re(kBins), im(kBins), levels(kBins);
    const int paints = layout.waterfall.Height() / scale.lineWidth + 1;
    for (int paint = 0; paint < paints; ++paint) {
        MakeBlock(paint, random, re, im);
        for (CPlotArea* area : {&spectrum, &scope, &waterfall})
            area->Push(re.data(), im.data(), kBins);
        spectrum.DrawSpectrum(&window, kBins, SPAN_WIDE_KHZ, BinRange{0, kBins - 1}, width * 5 / 8,
                              SPECTRUM_TOP_DB, scale);
        scope.DrawScope(&window, kScopeGain, kScopeGain, scale);
        waterfall.ComputeLevels(kBins, levels.data());
        history.Add(levels.data(), kBins, LineColouring{kColourOffset, *map},
                    BinRange{0, kBins - 1},
                    LineTime{LineTime::Kind::Offset, std::int64_t{kMsPerLine} * paint});
        waterfall.DrawWaterfallLevels(&window, levels.data(), kBins, BinRange{0, kBins - 1}, scale,
                                      *map);
    }
    if (timeScale)
        CTimeScale().Draw(&window, layout.waterfall,
                          TimeScaleMarks(history, layout.waterfall.Height(), scale), scale);

    // The surface's pixels are 0xFFRRGGBB, which is what RGB32 expects.
    const QImage image(reinterpret_cast<const uchar*>(window.Bitmap().Bits()), width, height,
                       width * static_cast<int>(sizeof(Pixel)), QImage::Format_RGB32);
    if (!image.save(QString::fromLocal8Bit(output), "PNG")) {
        std::fprintf(stderr, "render-views: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
