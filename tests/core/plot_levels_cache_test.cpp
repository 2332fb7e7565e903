// The level computation keeps its window and twiddle factors between calls.
// That is only allowed because it changes nothing: these tests hold the
// levels, bit for bit, to a plain copy of the algorithm that computes every
// weight and every twiddle factor anew, as the transform is defined.
#include "plot/plotarea.h"
#include "plot_blocks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Advances a bit-reversed counter whose top bit is `top`.
int NextReversed(int counter, int top) {
    for (int k = top;; k /= 2) {
        counter ^= k;
        if (k <= counter)
            return counter;
    }
}

// The transform by its definition: one cosine and one sine per block.
void ReferenceTransform(int n, double angle, std::vector<double>& re, std::vector<double>& im) {
    int j = 0;
    for (int i = 1; i < n - 1; ++i) {
        j = NextReversed(j, n / 2);
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (int h = 1; 2 * h <= n; h *= 2) {
        int r = 0;
        for (int s = 0; s < n; s += 2 * h) {
            const double wr = std::cos(angle * static_cast<double>(r));
            const double wi = std::sin(angle * static_cast<double>(r));
            r = NextReversed(r, n / 4);
            for (int t = s; t < s + h; ++t) {
                const int u = t + h;
                const double dr = re[t] - re[u];
                const double di = im[t] - im[u];
                re[t] = re[t] + re[u];
                im[t] = im[t] + im[u];
                re[u] = wr * dr - wi * di;
                im[u] = wr * di + wi * dr;
            }
        }
    }
}

// The whole level computation, uncached: window, transform, levels.
std::vector<double> ReferenceLevels(const CPlotArea& area, int n) {
    std::vector<double> window(n), re(n), im(n), levels(n);
    for (int i = 0; i < n; ++i) {
        double m = static_cast<double>(i) / static_cast<double>(n);
        window[i] = 0.3635819 - 0.4891775 * std::cos(6.28316 * m) +
                    0.1365995 * std::cos(12.56632 * m) - 0.0106411 * std::cos(18.84948 * m);
    }
    int idx = (area.GetWriteIndex() + 1) % area.GetLength();
    for (int i = 0; i < n; ++i) {
        re[i] = area.GetReal()[idx] * window[i];
        im[i] = area.GetImag()[idx] * window[i];
        idx = (idx + 1) % area.GetLength();
    }
    ReferenceTransform(n, 6.283 / n, re, im);
    int k = n / 2;
    for (int i = 0; i < n; ++i) {
        levels[k] = 10.0 * std::log10(re[i] * re[i] + im[i] * im[i]);
        if (--k < 0)
            k = n - 1;
    }
    return levels;
}

// Equal bits, so that -inf, signed zeros and the last ulp all count.
void ExpectSameBits(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    int differing = 0;
    for (size_t j = 0; j < got.size(); ++j) {
        if (std::bit_cast<std::uint64_t>(got[j]) != std::bit_cast<std::uint64_t>(want[j])) {
            if (++differing <= 5)
                ADD_FAILURE() << "level " << j << ": " << got[j] << " against " << want[j];
        }
    }
    EXPECT_EQ(differing, 0);
}

std::vector<double> Levels(const CPlotArea& area, int n) {
    std::vector<double> levels(n);
    area.ComputeLevels(n, levels.data());
    return levels;
}

TestBlock Filled(double re, double im) {
    TestBlock block;
    block.re.assign(block.re.size(), re);
    block.im.assign(block.im.size(), im);
    return block;
}

TestBlock Alternating(double a, double b) {
    TestBlock block;
    for (size_t k = 0; k < block.re.size(); ++k) {
        block.re[k] = k % 2 ? a : b;
        block.im[k] = k % 3 ? b : a;
    }
    return block;
}

// Values as the wire carries them: the largest and smallest mantissas at
// exponent 0, and the finest step (1 / 32768) next to them.
TestBlock WireExtremes() {
    TestBlock block;
    const double values[] = {131071.0, -131072.0, 1.0 / 32768, -1.0 / 32768, 0.0, 4.0};
    for (size_t k = 0; k < block.re.size(); ++k) {
        block.re[k] = values[k % 6];
        block.im[k] = values[(k * 7 + 3) % 6];
    }
    return block;
}

struct BlockCase {
    const char* name;
    TestBlock block;
};

std::vector<BlockCase> Blocks() {
    return {
        {"zeros", TestBlock()},
        {"constant", Filled(1.0, 0.0)},
        {"tone above the centre", TestBlock().AddTone(100)},
        {"two tones", TestBlock().AddTone(-37, 1000.0).AddTone(250, 0.05)},
        {"noise", TestBlock().AddNoise(10.0, 7)},
        {"tone in noise", TestBlock().AddTone(64, 1000.0).AddNoise(10.0, 3)},
        {"full scale", Filled(131071.0, -131072.0)},
        {"alternating extremes", Alternating(131071.0, -131072.0)},
        {"finest step", Alternating(1.0 / 32768, -1.0 / 32768)},
        {"wire extremes", WireExtremes()},
    };
}

TEST(PlotLevelsCache, LevelsAreBitIdenticalToTheUncachedComputation) {
    for (const BlockCase& c : Blocks()) {
        SCOPED_TRACE(c.name);
        CPlotArea area;
        LoadBlock(area, c.block);
        // Twice: the first call may build the tables, the second uses them.
        ExpectSameBits(Levels(area, 1024), ReferenceLevels(area, 1024));
        ExpectSameBits(Levels(area, 1024), ReferenceLevels(area, 1024));
    }
}

TEST(PlotLevelsCache, RingsNotStartingAtSlotZeroReadTheSameSamples) {
    CPlotArea area;
    const TestBlock first = TestBlock().AddTone(100).AddNoise(0.1, 5);
    const TestBlock second = TestBlock().AddTone(-200, 3.0).AddNoise(0.1, 6);
    LoadBlock(area, first);
    second.PushInto(area);
    area.Push(first.re.data(), first.im.data(), 300);
    ASSERT_NE(area.GetWriteIndex(), 0);
    ExpectSameBits(Levels(area, 1024), ReferenceLevels(area, 1024));
}

TEST(PlotLevelsCache, ChangingTheLengthRebuildsTheTables) {
    CPlotArea area;
    LoadBlock(area, TestBlock().AddTone(100).AddNoise(0.5, 9));
    // Tables of one length must never serve another: longer, shorter and
    // back again, down to the lengths without stages or without twiddles.
    for (int n : {1024, 256, 4096, 1024, 8, 2, 1, 1024}) {
        SCOPED_TRACE(n);
        ExpectSameBits(Levels(area, n), ReferenceLevels(area, n));
    }
}

TEST(PlotLevelsCache, TransformAloneStillComputesItsTwiddles) {
    // The public transform takes any angle, so it must not use the tables.
    const TestBlock block = TestBlock().AddTone(33, 2.0).AddNoise(1.0, 11);
    for (double angle : {6.283 / 1024, -6.283 / 1024, 2.0 * std::numbers::pi / 1024, 0.5}) {
        SCOPED_TRACE(angle);
        std::vector<double> re = block.re, im = block.im;
        CPlotArea::FFT(1024, angle, re.data(), im.data());
        std::vector<double> wantRe = block.re, wantIm = block.im;
        ReferenceTransform(1024, angle, wantRe, wantIm);
        ExpectSameBits(re, wantRe);
        ExpectSameBits(im, wantIm);
    }
}

} // namespace
