// One paint of the three views, as the main window does it after a block:
// spectrum, then scope, then waterfall, into a window-sized context.
#include "gdi/dc.h"
#include "link/wireformat.h"
#include "plot/plotarea.h"
#include "plot/plotlayout.h"
#include "plot/timescale.h"
#include "plot/viewscale.h"
#include "plot/waterfallhistory.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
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

// The same paint with the waterfall's lines kept for its history, without
// (0) and with (1) the time scale drawn over the waterfall. The history is
// full and the marks on view from the start, as after a few minutes.
void BM_PaintKeptLines(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const ViewScale scale = ViewScale::ForRatio(static_cast<double>(state.range(2)) / 100.0);
    const bool timeScale = state.range(3) != 0;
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
    const int rows = layout.waterfall.Height();
    CWaterfallHistory history(CWaterfallHistory::LinesFor(rows, scale.lineWidth));
    std::vector<double> levels(kBins);
    CTimeScale timeScalePainter;
    std::int64_t ms = 1797336000000; // noon, and a line every 270 ms
    auto paint = [&] {
        plot[0].DrawSpectrum(&window, kBins, SPAN_WIDE_KHZ, BinRange{0, kBins - 1}, width / 3,
                             SPECTRUM_TOP_DB, scale);
        plot[2].DrawScope(&window, 1.0, 1.0, scale);
        plot[1].ComputeLevels(kBins, levels.data());
        history.Add(levels.data(), kBins, LineColouring{}, BinRange{0, kBins - 1},
                    LineTime{LineTime::Kind::Clock, ms});
        ms += 270;
        plot[1].DrawWaterfallLevels(&window, levels.data(), kBins, BinRange{0, kBins - 1}, scale);
        if (timeScale)
            timeScalePainter.Draw(&window, layout.waterfall, TimeScaleMarks(history, rows, scale),
                                  scale);
    };
    for (int line = 0; line < history.Capacity(); ++line)
        paint();

    for (auto _ : state) {
        paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintKeptLines)
    ->ArgsProduct({{468}, {478}, {100}, {0, 1}})
    ->ArgsProduct({{1920}, {1080}, {100}, {0, 1}})
    ->ArgsProduct({{3840}, {2160}, {200}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A resize's redraw of the whole waterfall from a full history.
// Arguments: the waterfall's width and height in device pixels.
void BM_RedrawWaterfall(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    CSurfaceDC window(width, height);
    CPlotArea area;
    area.SetLength(kBins);
    PushTwoTones(area);
    area.Resize(&window, CRect{0, 0, width, height});
    CWaterfallHistory history(CWaterfallHistory::LinesFor(height, 1));
    std::vector<double> levels(kBins);
    area.ComputeLevels(kBins, levels.data());
    for (int line = 0; line < history.Capacity(); ++line)
        history.Add(levels.data(), kBins, LineColouring{}, BinRange{0, kBins - 1}, LineTime{});
    for (auto _ : state) {
        area.RedrawWaterfall(history);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RedrawWaterfall)->Args({468, 300})->Args({3840, 1300})->Unit(benchmark::kMillisecond);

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
