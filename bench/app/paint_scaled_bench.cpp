// One whole paint of the real window on a 4K screen at 200 %: a window of
// 1920 x 1080 logical pixels at a scale of 2, so 3840 x 2160 device pixels
// drawn, with every fixed size of the views doubled. The goal is below 5 ms
// on one core.
#include "app/window/vantordlg.h"
#include "bench/median_ratio.h"
#include "window_support.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double SCALE = 2.0;
constexpr int LOGICAL_WIDTH = 1920;
constexpr int LOGICAL_HEIGHT = 1080;

CVantorDlg* g_window = nullptr;

void BM_WindowPaintScaled(benchmark::State& state) {
    CVantorDlg& window = *g_window;
    const QSize device(static_cast<int>(LOGICAL_WIDTH * SCALE),
                       static_cast<int>(LOGICAL_HEIGHT * SCALE));
    if (window.Canvas().BackingImage().size() != device) {
        state.SkipWithError("the platform did not give the window that size and scale");
        return;
    }
    for (auto _ : state)
        window.repaint();
}
BENCHMARK(BM_WindowPaintScaled)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv) {
    UseOffscreenPlatform();
    // The scale is read when the application starts: this one alone.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("QT_SCALE_FACTOR", "2", 1);
    CVantorApp app(argc, argv);
    CVantorDlg window;
    window.resize(LOGICAL_WIDTH, LOGICAL_HEIGHT);
    ShowExposed(window);
    // A signal with peaks, so that the spectrum lists and marks them.
    const std::vector<unsigned char> stream = SimulatorStream(2);
    window.Feed(stream.data(), static_cast<int>(stream.size()));
    g_window = &window;
    MedianReporter reporter;
    if (!RunWithMedians(argc, argv, reporter))
        return 1;
    const MedianFigures paint = reporter.Median("BM_WindowPaintScaled");
    if (paint.realSeconds > 0)
        std::printf("\none paint at 3840 x 2160 device pixels (1920 x 1080 at scale 2): median "
                    "%.2f ms wall, %.2f ms CPU (goal: below 5 ms)\n",
                    paint.realSeconds * 1e3, paint.cpuSeconds * 1e3);
    return 0;
}
