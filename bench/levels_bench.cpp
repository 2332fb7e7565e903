// The level computation of the spectrum and the waterfall against the same
// job done with FFTW: the same window weights, a 1024-point transform with the
// positive exponent planned once, the same log10 and the same display order.
// Prints both medians and their ratio; the goal is to stay within 2x of FFTW
// while giving exactly the levels of our own transform.
#include "link/wireformat.h"
#include "median_ratio.h"
#include "plot/plotarea.h"

#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int kBins = SAMPLES_PER_FRAME;

// Two tones over a little noise, like the simulator's demo signal.
void LoadSignal(CPlotArea& area) {
    std::vector<double> re(kBins), im(kBins);
    unsigned noise = 12345;
    for (int n = 0; n < kBins; ++n) {
        const double a = 2.0 * std::numbers::pi * 100 * n / kBins;
        const double b = 2.0 * std::numbers::pi * -37 * n / kBins;
        noise = noise * 1103515245u + 12345u;
        const double jitter = static_cast<double>(noise >> 16) / 65536.0 - 0.5;
        re[n] = 1000 * std::cos(a) + 300 * std::cos(b) + jitter;
        im[n] = 1000 * std::sin(a) + 300 * std::sin(b) - jitter;
    }
    area.SetLength(kBins);
    area.Push(re.data(), im.data(), kBins);
}

// The FFTW way: window made once, plan made once, per call only the
// windowed copy, the transform, the logarithm and the reordering.
class FftwLevels {
public:
    FftwLevels() : m_window(kBins) {
        CPlotArea::MakeWindow(m_window.data(), kBins);
        m_in = fftw_alloc_complex(kBins);
        m_out = fftw_alloc_complex(kBins);
        m_plan = fftw_plan_dft_1d(kBins, m_in, m_out, FFTW_BACKWARD, FFTW_MEASURE);
    }
    FftwLevels(const FftwLevels&) = delete;
    FftwLevels& operator=(const FftwLevels&) = delete;
    ~FftwLevels() {
        fftw_destroy_plan(m_plan);
        fftw_free(m_in);
        fftw_free(m_out);
    }

    void Compute(const CPlotArea& area, double* levels) {
        const double* real = area.GetReal();
        const double* imag = area.GetImag();
        const int length = area.GetLength();
        int idx = (area.GetWriteIndex() + 1) % length;
        for (int i = 0; i < kBins; ++i) {
            m_in[i][0] = real[idx] * m_window[i];
            m_in[i][1] = imag[idx] * m_window[i];
            if (++idx == length)
                idx = 0;
        }
        fftw_execute(m_plan);
        int k = kBins / 2;
        for (int i = 0; i < kBins; ++i) {
            levels[k] = 10.0 * std::log10(m_out[i][0] * m_out[i][0] + m_out[i][1] * m_out[i][1]);
            if (--k < 0)
                k = kBins - 1;
        }
    }

private:
    std::vector<double> m_window;
    fftw_complex* m_in;
    fftw_complex* m_out;
    fftw_plan m_plan;
};

void BM_ComputeLevels(benchmark::State& state) {
    CPlotArea area;
    LoadSignal(area);
    std::vector<double> levels(kBins);
    for (auto _ : state) {
        area.ComputeLevels(kBins, levels.data());
        benchmark::DoNotOptimize(levels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComputeLevels)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly();

void BM_FftwLevels(benchmark::State& state) {
    CPlotArea area;
    LoadSignal(area);
    FftwLevels fftw;
    std::vector<double> levels(kBins);
    for (auto _ : state) {
        fftw.Compute(area, levels.data());
        benchmark::DoNotOptimize(levels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FftwLevels)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly();

// The two differ only by our transform's angle (6.283 rather than 2 pi per
// turn), which shows well below the signal; over the bins within 40 dB of the
// strongest a large difference would mean the comparison is not like for like.
double LargestDifferenceNearPeak() {
    CPlotArea area;
    LoadSignal(area);
    FftwLevels fftw;
    std::vector<double> ours(kBins), theirs(kBins);
    area.ComputeLevels(kBins, ours.data());
    fftw.Compute(area, theirs.data());
    double peak = -INFINITY;
    for (double level : ours)
        peak = std::fmax(peak, level);
    double largest = 0;
    for (int j = 0; j < kBins; ++j) {
        if (ours[j] >= peak - 40.0)
            largest = std::fmax(largest, std::fabs(ours[j] - theirs[j]));
    }
    return largest;
}

} // namespace

int main(int argc, char** argv) {
    MedianReporter reporter;
    if (!RunWithMedians(argc, argv, reporter))
        return 1;
    const MedianFigures ours = reporter.Median("BM_ComputeLevels");
    const MedianFigures fftw = reporter.Median("BM_FftwLevels");
    if (ours.cpuSeconds <= 0 || fftw.cpuSeconds <= 0)
        return 0; // a filter left one of them out: nothing to compare
    std::printf("\nComputeLevels median %.2f us, FFTW median %.2f us (CPU time per call)\n",
                ours.cpuSeconds * 1e6, fftw.cpuSeconds * 1e6);
    std::printf("ratio ComputeLevels / FFTW: %.2fx (goal: at most 2x)\n",
                ours.cpuSeconds / fftw.cpuSeconds);
    std::printf("largest level difference to FFTW within 40 dB of the peak: %.3g dB\n",
                LargestDifferenceNearPeak());
    return 0;
}
