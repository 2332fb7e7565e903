// One whole paint of the real window, the way a completed frame gets it: the
// spectrum, the scope and the waterfall drawn into the backing bitmap, the
// bitmap drawn into the widget and the widget's picture handed to the
// platform (here the offscreen one). The goal is below 3 ms at 1920 x 1080
// on one core. No frame arrives between these paints, so none works a
// transform out: the "transforms" counter says how many each paint made.
#include "app/window/vantordlg.h"
#include "bench/median_ratio.h"
#include "window_support.h"

#include <cstdio>
#include <vector>

namespace {

CVantorDlg* g_window = nullptr;

void BM_WindowPaint(benchmark::State& state) {
    CVantorDlg& window = *g_window;
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    window.resize(width, height);
    QCoreApplication::processEvents();
    if (window.width() != width || window.height() != height) {
        state.SkipWithError("the platform did not give the window that size");
        return;
    }
    const long long before = CPlotArea::LevelsComputed();
    for (auto _ : state)
        window.repaint();
    state.counters["transforms"] =
        benchmark::Counter(static_cast<double>(CPlotArea::LevelsComputed() - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WindowPaint)
    ->Args({1920, 1080})
    ->Args({CVantorDlg::START_WIDTH, CVantorDlg::START_HEIGHT})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv) {
    UseOffscreenPlatform();
    CVantorApp app(argc, argv);
    CVantorDlg window;
    ShowExposed(window);
    // A signal with peaks, so that the spectrum lists and marks them.
    const std::vector<unsigned char> stream = SimulatorStream(2);
    window.Feed(stream.data(), static_cast<int>(stream.size()));
    g_window = &window;
    MedianReporter reporter;
    if (!RunWithMedians(argc, argv, reporter))
        return 1;
    const MedianFigures large = reporter.Median("BM_WindowPaint/1920/1080");
    if (large.realSeconds > 0)
        std::printf("\none paint at 1920 x 1080: median %.2f ms wall, %.2f ms CPU (goal: below 3 "
                    "ms)\n",
                    large.realSeconds * 1e3, large.cpuSeconds * 1e3);
    char start[64];
    std::snprintf(start, sizeof start, "BM_WindowPaint/%d/%d", CVantorDlg::START_WIDTH,
                  CVantorDlg::START_HEIGHT);
    const MedianFigures small = reporter.Median(start);
    if (small.realSeconds > 0)
        std::printf("one paint at the start size %d x %d: median %.2f ms wall, %.2f ms CPU\n",
                    CVantorDlg::START_WIDTH, CVantorDlg::START_HEIGHT, small.realSeconds * 1e3,
                    small.cpuSeconds * 1e3);
    return 0;
}
