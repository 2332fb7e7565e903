// What recording and playback cost the window's tick. Recording: the time one
// tick's Append takes (the line brings about 230 bytes per 10 ms tick; a
// tick reads at most 10000), with the writer's own thread moving the bytes
// to a file meanwhile. Playback: bytes per second the capture source hands
// out through tick-sized reads, against the 23 MB/s that the highest speed
// (1000 times the line rate) asks for.
#include "link/capture_playback.h"
#include "link/capture_writer.h"
#include "link/wireformat.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTickBytes = 10000;

std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/vantor-bench-" + std::to_string(getpid()) +
           "-" + name;
}

void BM_AppendTick(benchmark::State& state) {
    const std::string path = TempPath("append.cap");
    std::string error;
    auto writer = CCaptureWriter::Create(path, &error);
    if (!writer) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<unsigned char> bytes(static_cast<std::size_t>(state.range(0)), 0x55);
    for (auto _ : state) {
        if (!writer->Append(bytes.data(), static_cast<int>(bytes.size()))) {
            state.SkipWithError(writer->Failure().c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    writer->Finish();
    std::remove(path.c_str());
}
// A fixed count of appends, at most 4 MB: appending without pause, far faster
// than any line, would soon fill what the writer lets wait for the disk.
BENCHMARK(BM_AppendTick)
    ->Arg(230)
    ->Arg(kTickBytes)
    ->Iterations(400)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_PlaybackRead(benchmark::State& state) {
    const std::string path = TempPath("play.cap");
    {
        std::vector<unsigned char> capture(1 << 20, 0x20);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            state.SkipWithError("cannot write the capture");
            return;
        }
        std::fwrite(capture.data(), 1, capture.size(), file);
        std::fclose(file);
    }
    long long now = 0;
    CCapturePlayback playback([&now] { return now; });
    std::string error;
    if (!playback.Open(path, CCapturePlayback::MAX_SPEED, true, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    unsigned char buffer[kTickBytes];
    long long bytes = 0;
    for (auto _ : state) {
        // One tick of the clock: 10 ms at the highest speed, 230400 bytes.
        now += 10000000;
        for (int n = playback.BytesQueued(); n > 0; n = playback.BytesQueued())
            bytes += playback.Read(buffer, n < kTickBytes ? n : kTickBytes);
    }
    state.SetBytesProcessed(bytes);
    std::remove(path.c_str());
}
BENCHMARK(BM_PlaybackRead)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

BENCHMARK_MAIN();
