// What --export costs: a 5000-frame capture (about 31 MB, 23 minutes of the
// line) written as a SigMF recording, with and without the peaks'
// annotations, in frames per second. The whole mode is timed as the command
// runs it: reading the capture, decoding, the spectrum and peaks for the
// annotations, writing and syncing the files. frames/s is of wall-clock
// time, syncs included; frames/cpu-s of the process's CPU time.
#include "app/jobs/export.h"
#include "link/wireformat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFrames = 5000;

std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/vantor-bench-" + std::to_string(getpid()) +
           "-" + name;
}

// Two tones over noise, a new phase every frame; removed when the program
// ends.
std::string MakeCapture() {
    static const std::string path = TempPath("export.cap");
    std::atexit([] { std::remove(path.c_str()); });
    std::ofstream out(path, std::ios::binary);
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0.0, 20.0);
    SampleBlock block;
    std::vector<unsigned char> frame(FRAME_BYTES);
    for (int f = 0; f < kFrames; ++f) {
        for (int i = 0; i < SAMPLES_PER_FRAME; ++i) {
            const double a = 2 * M_PI * (100.0 * i / SAMPLES_PER_FRAME) + f;
            const double b = 2 * M_PI * (-240.0 * i / SAMPLES_PER_FRAME);
            block.re[i] = 3000 * std::cos(a) + 500 * std::cos(b) + noise(random);
            block.im[i] = 3000 * std::sin(a) + 500 * std::sin(b) + noise(random);
        }
        EncodeFrame(block, false, frame.data());
        out.write(reinterpret_cast<const char*>(frame.data()), FRAME_BYTES);
    }
    return path;
}

void BM_Export(benchmark::State& state) {
    static const std::string capture = MakeCapture();
    ExportOptions options;
    options.annotations = state.range(0) != 0;
    const std::string out = TempPath("export-out");
    std::FILE* quiet = std::fopen("/dev/null", "w");
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        if (RunExport(capture, out, options, quiet, stderr) != 0) {
            state.SkipWithError("the export failed");
            break;
        }
        state.PauseTiming();
        std::filesystem::remove(out + ".sigmf-data");
        std::filesystem::remove(out + ".sigmf-meta");
        state.ResumeTiming();
    }
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::fclose(quiet);
    // Of CPU time: the figure that does not depend on the disk's sync or on
    // what else the machine runs.
    state.counters["frames/cpu-s"] =
        static_cast<double>(kFrames) * static_cast<double>(state.iterations()) / cpuSeconds;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(kFrames) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Export)
    ->ArgName("annotations")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
