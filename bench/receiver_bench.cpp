// Bytes per second through the frame receiver as the window uses it (parse,
// decode, and each block pushed into three 1024-sample rings), fed in pieces
// of one timer tick as the port delivers them, against a plain memcpy of the
// same pieces. The line brings 23040 bytes a second; the goal is at least
// 300 MB/s, some 13 000 times that.
#include "bench/median_ratio.h"
#include "link/frame_receiver.h"
#include "link/tick.h"
#include "plot/plotarea.h"
#include "sim/demo_signal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kFrames = 16; // about 98 kB: the stream of four seconds
// One timer tick's most.
constexpr int kTickBytes = MAX_BYTES_PER_TICK;

const std::vector<unsigned char>& Stream() {
    static const std::vector<unsigned char> stream = FrameStream(DemoSignal(), kFrames);
    return stream;
}

template <typename Sink> void FeedInTicks(const std::vector<unsigned char>& stream, Sink sink) {
    for (size_t offset = 0; offset < stream.size(); offset += kTickBytes) {
        const size_t count = std::min<size_t>(kTickBytes, stream.size() - offset);
        sink(stream.data() + offset, static_cast<int>(count));
    }
}

void BM_Receiver(benchmark::State& state) {
    CPlotArea areas[3];
    for (CPlotArea& area : areas)
        area.SetLength(SAMPLES_PER_FRAME);
    CFrameReceiver receiver([&areas](const SampleBlock& block, int) {
        for (CPlotArea& area : areas)
            area.Push(block.re, block.im, SAMPLES_PER_FRAME);
    });
    const std::vector<unsigned char>& stream = Stream();
    for (auto _ : state) {
        FeedInTicks(stream, [&receiver](const unsigned char* bytes, int count) {
            receiver.Feed(bytes, count);
        });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    if (receiver.FramesCompleted() != static_cast<long>(state.iterations() * kFrames))
        state.SkipWithError("the receiver lost frames");
}
BENCHMARK(BM_Receiver)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();

void BM_Memcpy(benchmark::State& state) {
    const std::vector<unsigned char>& stream = Stream();
    unsigned char target[kTickBytes];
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
    MedianReporter reporter;
    if (!RunWithMedians(argc, argv, reporter))
        return 1;
    const MedianFigures receiver = reporter.Median("BM_Receiver");
    const MedianFigures copy = reporter.Median("BM_Memcpy");
    if (receiver.bytesPerSecond <= 0 || copy.bytesPerSecond <= 0)
        return 0; // a filter left one of them out: nothing to compare
    std::printf("\nreceiver %.0f MB/s (goal: at least 300 MB/s), %.0f times the line rate\n",
                receiver.bytesPerSecond / 1e6, receiver.bytesPerSecond / LINE_BYTES_PER_SECOND);
    std::printf("memcpy of the same pieces %.0f MB/s\n", copy.bytesPerSecond / 1e6);
    std::printf("ratio memcpy / receiver: %.1fx\n", copy.bytesPerSecond / receiver.bytesPerSecond);
    return 0;
}
