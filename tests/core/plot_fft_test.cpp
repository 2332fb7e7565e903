#include "plot/plotarea.h"
#include "plot_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

struct TransformCase {
    const char* name;
    double angle;
    std::vector<double> re, im;         // input
    std::vector<double> wantRe, wantIm; // output
    double tolerance;
};

TEST(PlotFft, SmallTransformsGiveKnownFigures) {
    const TransformCase cases[] = {
        {"ramp, exact quarter turn",
         2 * kPi / 4,
         {1, 2, 3, 4},
         {0, 0, 0, 0},
         {10, -2, -2, -2},
         {0, -2, 0, 2},
         1e-12},
        {"delayed impulse",
         2 * kPi / 4,
         {0, 1, 0, 0},
         {0, 0, 0, 0},
         {1, 0, -1, 0},
         {0, 1, 0, -1},
         1e-12},
        {"ramp, the constant in use",
         6.283 / 4,
         {1, 2, 3, 4},
         {0, 0, 0, 0},
         {10, -2.000093, -2, -1.999907},
         {0, -2.000000, 0, 2.000000},
         5e-7},
        {"one butterfly", 6.283 / 2, {3, 5}, {1, -1}, {8, -2}, {0, 2}, 0},
        {"single point", 6.283, {7.5}, {-2.25}, {7.5}, {-2.25}, 0},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> re = c.re, im = c.im;
        CPlotArea::FFT(static_cast<int>(re.size()), c.angle, re.data(), im.data());
        for (size_t i = 0; i < re.size(); ++i) {
            EXPECT_NEAR(re[i], c.wantRe[i], c.tolerance) << "re[" << i << "]";
            EXPECT_NEAR(im[i], c.wantIm[i], c.tolerance) << "im[" << i << "]";
        }
    }
}

// Against the direct sum X[k] = sum x[n] e^(+i angle k n): catches wrong
// reordering, wrong twiddle order and a wrong sign, at every length in use.
TEST(PlotFft, MatchesTheDirectSumWithPositiveExponent) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int n : {8, 16, 64, 1024}) {
        SCOPED_TRACE(n);
        std::vector<double> re(n), im(n);
        for (int i = 0; i < n; ++i) {
            re[i] = value(random);
            im[i] = value(random);
        }
        const double angle = 2 * kPi / n;
        std::vector<double> outRe = re, outIm = im;
        CPlotArea::FFT(n, angle, outRe.data(), outIm.data());
        for (int k = 0; k < n; k += std::max(1, n / 32)) {
            std::complex<double> sum = 0;
            for (int i = 0; i < n; ++i)
                sum += std::complex<double>(re[i], im[i]) *
                       std::polar(1.0, angle * static_cast<double>((long long)k * i % n));
            EXPECT_NEAR(outRe[k], sum.real(), 1e-9 * n) << "bin " << k;
            EXPECT_NEAR(outIm[k], sum.imag(), 1e-9 * n) << "bin " << k;
        }
    }
}

// A length that is not a power of two breaks the transform's assumptions;
// the result is meaningless but nothing outside the arrays may be touched
// (the sanitizer build watches the guard elements).
TEST(PlotFft, LengthNotAPowerOfTwoStaysInsideTheArrays) {
    for (int n : {3, 6, 12, 1000}) {
        SCOPED_TRACE(n);
        std::vector<double> re(n + 2, 1.0), im(n + 2, 1.0);
        re[n] = re[n + 1] = im[n] = im[n + 1] = 42.0;
        CPlotArea::FFT(n, 6.283 / n, re.data(), im.data());
        EXPECT_EQ(re[n], 42.0);
        EXPECT_EQ(re[n + 1], 42.0);
        EXPECT_EQ(im[n], 42.0);
        EXPECT_EQ(im[n + 1], 42.0);
    }
}

TEST(PlotFft, WindowWeights) {
    std::vector<double> w(1024);
    CPlotArea::MakeWindow(w.data(), 1024);
    EXPECT_NEAR(w[0], 0.0003628, 5e-11);
    EXPECT_NEAR(w[1], 0.0003635257, 5e-11);
    EXPECT_NEAR(w[256], 0.2269795, 5e-8);
    EXPECT_NEAR(w[512], 1.0, 1e-10);
    double sum = 0;
    for (double v : w)
        sum += v;
    EXPECT_NEAR(sum, 372.3094, 5e-5);
    // Periodic form (n / N): symmetric about N / 2 up to 6.28316 against 2 pi.
    for (int i = 1; i < 1024; ++i)
        ASSERT_NEAR(w[i], w[1024 - i], 2e-5) << i;
}

double MaxLevel(const std::vector<double>& levels, int* where) {
    auto it = std::max_element(levels.begin(), levels.end());
    *where = static_cast<int>(it - levels.begin());
    return *it;
}

TEST(PlotFft, LevelsPutTonesInDisplayOrder) {
    struct Case {
        const char* name;
        int toneBins; // 0: a constant block
        int wantIndex;
    } const cases[] = {
        {"constant block", 0, 512},
        {"100 bins above the centre", 100, 612},
        {"100 bins below the centre", -100, 412},
        {"edge bin", -512, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlotArea area;
        LoadBlock(area, TestBlock().AddTone(c.toneBins));
        std::vector<double> levels(1024);
        area.ComputeLevels(1024, levels.data());
        int where = -1;
        EXPECT_NEAR(MaxLevel(levels, &where), 51.4181, 5e-5);
        EXPECT_EQ(where, c.wantIndex);
    }
}

TEST(PlotFft, ZeroBlockGivesMinusInfinityEverywhere) {
    CPlotArea area;
    area.SetLength(1024);
    std::vector<double> levels(1024, 0.0);
    area.ComputeLevels(1024, levels.data());
    for (double level : levels)
        ASSERT_TRUE(std::isinf(level) && level < 0);

    CPlotArea noRings; // before SetLength the history counts as zeros too
    std::fill(levels.begin(), levels.end(), 0.0);
    noRings.ComputeLevels(1024, levels.data());
    for (double level : levels)
        ASSERT_TRUE(std::isinf(level) && level < 0);
}

// An impulse has a flat spectrum at the level of the window weight it meets,
// which tells where in the block the ring's samples were placed: from the
// second-oldest on, the oldest last.
TEST(PlotFft, LevelsReadTheRingFromTheSecondOldestSample) {
    std::vector<double> w(1024);
    CPlotArea::MakeWindow(w.data(), 1024);
    struct Case {
        int pushedBefore; // samples pushed before the block, moving the write index
        int impulseAt;    // position of the impulse in the block, 0 oldest
        int wantWeight;
    } const cases[] = {
        {0, 257, 256}, {0, 0, 1023}, {0, 1, 0}, {300, 257, 256}, {300, 0, 1023}, {1023, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pushedBefore << " before, impulse at " << c.impulseAt);
        CPlotArea area;
        area.SetLength(1024);
        TestBlock(c.pushedBefore).PushInto(area);
        TestBlock block;
        block.re[c.impulseAt] = 1.0;
        block.PushInto(area);
        std::vector<double> levels(1024);
        area.ComputeLevels(1024, levels.data());
        const double want = 20.0 * std::log10(w[c.wantWeight]);
        for (int j : {0, 1, 400, 512, 1023})
            EXPECT_NEAR(levels[j], want, 1e-9) << "level " << j;
    }
}

TEST(PlotFft, ComputeLevelsLeavesTheRingsAlone) {
    CPlotArea area;
    const TestBlock block = TestBlock().AddTone(5).AddTone(-40, 0.5);
    LoadBlock(area, block);
    area.Push(block.re.data(), block.im.data(), 17);
    const std::vector<double> re(area.GetReal(), area.GetReal() + 1024);
    const int write = area.GetWriteIndex();
    std::vector<double> levels(1024);
    area.ComputeLevels(1024, levels.data());
    EXPECT_EQ(std::vector<double>(area.GetReal(), area.GetReal() + 1024), re);
    EXPECT_EQ(area.GetWriteIndex(), write);
}

} // namespace
