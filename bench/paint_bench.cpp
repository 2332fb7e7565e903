// One paint of the three views, as the main window does it after a block:
// spectrum, then scope, then waterfall, into a window-sized context.
#include "gdi/dc.h"
#include "link/wireformat.h"
#include "plot/plotarea.h"
#include "plot/plotlayout.h"
#include "plot/viewscale.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kBins = SAMPLES_PER_FRAME;

// Two tones, +100 bins at full scale and -37 bins at 0.3.
void PushTwoTones(CPlotArea& area) {
    std::vector<double> re(kBins), im(kBins);
    for (int n = 0; n < kBins; ++n) {
        const double a = 2.0 * std::numbers::pi * 100 * n / kBins;
        const double b = 2.0 * std::numbers::pi * -37 * n / kBins;
        re[n] = std::cos(a) + 0.3 * std::cos(b);
        im[n] = std::sin(a) + 0.3 * std::sin(b);
    }
    area.Push(re.data(), im.data(), kBins);
}

// Arguments: width and height in device pixels, and the scale in percent.
void BM_Paint(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const ViewScale scale = ViewScale::ForRatio(static_cast<double>(state.range(2)) / 100.0);
    CSurfaceDC window(width, height);
    CPlotArea plot[3]; // spectrum, waterfall, scope
    for (CPlotArea& area : plot) {
        area.SetLength(kBins);
        PushTwoTones(area);
    }
    const PlotLayout layout = ComputePlotLayout(CRect{0, 0, width, height}, scale);
    plot[0].SetRect(layout.spectrum);
    plot[2].SetRect(layout.scope);
    plot[1].Resize(&window, layout.waterfall);

    for (auto _ : state) {
        plot[0].DrawSpectrum(&window, kBins, SPAN_WIDE_KHZ, BinRange{0, kBins - 1}, width / 3,
                             SPECTRUM_TOP_DB, scale);
        plot[2].DrawScope(&window, 1.0, 1.0, scale);
        plot[1].DrawWaterfall(&window, kBins, BinRange{0, kBins - 1}, scale);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Paint)
    ->Args({1920, 1080, 100})
    ->Args({468, 478, 100})
    ->Args({3840, 2160, 200}) // a 4K screen at 200 %
    ->Unit(benchmark::kMillisecond);

void BM_ComputeLevels(benchmark::State& state) {
    CPlotArea area;
    area.SetLength(kBins);
    PushTwoTones(area);
    std::vector<double> levels(kBins);
    for (auto _ : state) {
        area.ComputeLevels(kBins, levels.data());
        benchmark::DoNotOptimize(levels.data());
    }
}
BENCHMARK(BM_ComputeLevels)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
