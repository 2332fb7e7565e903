// Bytes per second through the window's frame receiver (parse, decode, the
// three pushes and the invalidation of the three views), fed in pieces of
// one timer tick as the port delivers them, against a plain memcpy of the
// same pieces. The line brings 23040 bytes a second; the goal is at least
// 300 MB/s, some 13 000 times that.
#include "app/tick.h"
#include "app/vantordlg.h"
#include "bench/median_ratio.h"
#include "window_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kFrames = 16; // about 98 kB: the stream of four seconds

const std::vector<unsigned char>& Stream() {
    static const std::vector<unsigned char> stream = SimulatorStream(kFrames);
    return stream;
}

template <typename Sink> void FeedInTicks(const std::vector<unsigned char>& stream, Sink sink) {
    for (size_t offset = 0; offset < stream.size(); offset += MAX_BYTES_PER_TICK) {
        const size_t count = std::min<size_t>(MAX_BYTES_PER_TICK, stream.size() - offset);
        sink(stream.data() + offset, static_cast<int>(count));
    }
}

CVantorDlg* g_window = nullptr;

void BM_ProcessBytes(benchmark::State& state) {
    CVantorDlg& window = *g_window;
    const std::vector<unsigned char>& stream = Stream();
    const long before = window.FramesReceived();
    for (auto _ : state) {
        FeedInTicks(stream, [&window](const unsigned char* bytes, int count) {
            window.ProcessBytes(bytes, count);
        });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    if (window.FramesReceived() - before != static_cast<long>(state.iterations() * kFrames))
        state.SkipWithError("the receiver lost frames");
}
BENCHMARK(BM_ProcessBytes)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();

void BM_Memcpy(benchmark::State& state) {
    const std::vector<unsigned char>& stream = Stream();
    unsigned char target[MAX_BYTES_PER_TICK];
    for (auto _ : state) {
        FeedInTicks(stream, [&target](const unsigned char* bytes, int count) {
            std::memcpy(target, bytes, static_cast<size_t>(count));
            benchmark::ClobberMemory();
        });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv) {
    UseOffscreenPlatform();
    CVantorApp app(argc, argv);
    CVantorDlg window;
    ShowExposed(window);
    g_window = &window;
    MedianReporter reporter;
    if (!RunWithMedians(argc, argv, reporter))
        return 1;
    const MedianFigures receiver = reporter.Median("BM_ProcessBytes");
    const MedianFigures copy = reporter.Median("BM_Memcpy");
    if (receiver.bytesPerSecond <= 0 || copy.bytesPerSecond <= 0)
        return 0; // a filter left one of them out: nothing to compare
    std::printf("\nProcessBytes %.0f MB/s (goal: at least 300 MB/s), %.0f times the line rate\n",
                receiver.bytesPerSecond / 1e6, receiver.bytesPerSecond / LINE_BYTES_PER_SECOND);
    std::printf("memcpy of the same pieces %.0f MB/s\n", copy.bytesPerSecond / 1e6);
    std::printf("ratio memcpy / ProcessBytes: %.1fx\n",
                copy.bytesPerSecond / receiver.bytesPerSecond);
    return 0;
}
