// What the display's options cost the live window, frame by frame: a frame
// fed and the paint it asks for, plain (0), with the waterfall's time scale
// (1), and with the spectrum as an instrument (2: averaging over 64 frames,
// max hold and both markers), side by side. A frame repaints the spectrum,
// the scope and the waterfall's new line (the rest of the waterfall is moved
// down where the platform can move pixels, as the offscreen one can), and
// with the time scale the rows its labels enter and leave. The waterfall's
// history is full and the marks on view from the start. The goals: the time
// scale and the instrument each within 10 % of the plain paint.
#include "app/window/vantordlg.h"
#include "bench/median_ratio.h"
#include "window_support.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

CVantorDlg* g_window = nullptr;
// Whole frames of the simulator's signal, fed one at a time in turn.
std::vector<std::vector<unsigned char>> g_frames;

constexpr int FRAMES = 16;

void BM_FramePaint(benchmark::State& state) {
    CVantorDlg& window = *g_window;
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int look = static_cast<int>(state.range(2));
    DisplaySettings display;
    display.timeScale = look == 1;
    display.view = look == 2 ? InstrumentOptions() : ViewOptions();
    window.ApplyDisplay(display);
    window.resize(width, height);
    QCoreApplication::processEvents();
    if (window.width() != width || window.height() != height) {
        state.SkipWithError("the platform did not give the window that size");
        return;
    }
    std::size_t next = 0;
    auto frame = [&] {
        const std::vector<unsigned char>& bytes = g_frames[next++ % g_frames.size()];
        window.Feed(bytes.data(), static_cast<int>(bytes.size()));
        QCoreApplication::processEvents();
    };
    // Enough lines to fill the waterfall, as after a few minutes.
    const CPlotArea& waterfall = window.Canvas().Plot(CViewCanvas::WATERFALL);
    for (int line = 0; line < waterfall.GetRect().Height(); ++line)
        frame();
    const int row = waterfall.GetRow();
    frame();
    if (waterfall.GetRow() == row) {
        state.SkipWithError("a frame did not reach the waterfall");
        return;
    }
    const long long before = CPlotArea::LevelsComputed();
    for (auto _ : state)
        frame();
    // Each frame's levels are worked out once, whatever the look.
    state.counters["transforms"] =
        benchmark::Counter(static_cast<double>(CPlotArea::LevelsComputed() - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FramePaint)
    ->ArgsProduct({{1920}, {1080}, {0, 1, 2}})
    ->ArgsProduct({{CVantorDlg::START_WIDTH}, {CVantorDlg::START_HEIGHT}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

void PrintRatio(const MedianReporter& reporter, int width, int height, int look, const char* what,
                int goalPercent) {
    const std::string name =
        "BM_FramePaint/" + std::to_string(width) + "/" + std::to_string(height) + "/";
    const MedianFigures without = reporter.Median(name + "0");
    const MedianFigures with = reporter.Median(name + std::to_string(look));
    if (without.cpuSeconds <= 0 || with.cpuSeconds <= 0)
        return;
    std::printf("a frame's paint at %d x %d: median %.3f ms CPU plain, %.3f ms with %s: %+.1f %% "
                "(goal: within %d %%)\n",
                width, height, without.cpuSeconds * 1e3, with.cpuSeconds * 1e3, what,
                (with.cpuSeconds / without.cpuSeconds - 1.0) * 100.0, goalPercent);
}

} // namespace

int main(int argc, char** argv) {
    UseOffscreenPlatform();
    CVantorApp app(argc, argv);
    CVantorDlg window;
    ShowExposed(window);
    const std::vector<unsigned char> stream = SimulatorStream(FRAMES);
    for (int i = 0; i < FRAMES; ++i)
        g_frames.emplace_back(stream.begin() + i * FRAME_BYTES,
                              stream.begin() + (i + 1) * FRAME_BYTES);
    g_window = &window;
    MedianReporter reporter;
    if (!RunWithMedians(argc, argv, reporter))
        return 1;
    std::printf("\n");
    for (const auto& [width, height] :
         {std::pair{1920, 1080}, std::pair{CVantorDlg::START_WIDTH, CVantorDlg::START_HEIGHT}}) {
        PrintRatio(reporter, width, height, 1, "the time scale", 10);
        PrintRatio(reporter, width, height, 2, "averaging 64, max hold and markers", 10);
    }
    return 0;
}
