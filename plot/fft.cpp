// The numerical core shared by the spectrum and the waterfall: a four-term
// cosine window, an in-place radix-2 transform and the level computation.
#include "plot/plotarea.h"
#include "plot/vectorstate.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

std::atomic<long long> g_levelsComputed{0};

// The window's four terms and their angles. The angles are 6.28316 and its
// multiples, not 2 pi: every level depends on them, so they stay as they are.
constexpr double kWindowA0 = 0.3635819;
constexpr double kWindowA1 = 0.4891775;
constexpr double kWindowA2 = 0.1365995;
constexpr double kWindowA3 = 0.0106411;
constexpr double kWindowAngle1 = 6.28316;
constexpr double kWindowAngle2 = 12.56632;
constexpr double kWindowAngle3 = 18.84948;

// Full turn used for the transform's angle per bin (6.283, not 2 pi).
constexpr double kTransformTurn = 6.283;
constexpr double kDecibelsPerDecade = 10.0;

// Advances a bit-reversed counter whose top bit is `top`.
inline int NextBitReversed(int counter, int top) {
    int k = top;
    for (;;) {
        counter ^= k;
        if (k > counter)
            k /= 2;
        else
            return counter;
    }
}

// The twiddle factor of counter value r; one expression for the transform
// and for the tables below, so both give the same bits.
inline double TwiddleCos(double angle, int r) {
    return std::cos(angle * static_cast<double>(r));
}
inline double TwiddleSin(double angle, int r) {
    return std::sin(angle * static_cast<double>(r));
}

// The transform with its twiddle factors from `twiddle`(r, wr, wi), which
// either computes them or looks them up.
template <typename Twiddle> void Transform(int n, double* re, double* im, Twiddle twiddle) {
    int j = 0;
    for (int i = 1; i < n - 1; ++i) {
        j = NextBitReversed(j, n / 2);
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (int h = 1; h <= n / 2; h *= 2) {
        const int block = 2 * h;
        int r = 0;
        // Only whole blocks: for a power of two that is every block, and a
        // length that is not one can then never index past the arrays.
        for (int s = 0; s <= n - block; s += block) {
            double wr;
            double wi;
            twiddle(r, wr, wi);
            r = NextBitReversed(r, n / 4);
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

// What the level computation needs for one length and that never changes
// between calls: the window, and every twiddle factor the transform asks
// for, by counter value (the counter stays below n / 2). Computing them once
// instead of on every paint takes most of the cost out of a paint's levels;
// they are made by the same functions in the same arithmetic, so the levels
// do not change by a single bit. One set per thread, for the last length
// used: every caller uses one length.
struct LevelTables {
    int n = 0;
    std::vector<double> window;
    std::vector<double> cosines;
    std::vector<double> sines;
};

const LevelTables& TablesFor(int n) {
    thread_local LevelTables tables;
    if (tables.n != n) {
        tables.n = 0; // stays unusable if an allocation below throws
        tables.window.resize(n);
        CPlotArea::MakeWindow(tables.window.data(), n);
        const double angle = kTransformTurn / n;
        const int count = n / 2 > 1 ? n / 2 : 1;
        tables.cosines.resize(count);
        tables.sines.resize(count);
        for (int r = 0; r < count; ++r) {
            tables.cosines[r] = TwiddleCos(angle, r);
            tables.sines[r] = TwiddleSin(angle, r);
        }
        tables.n = n;
    }
    return tables;
}

} // namespace

void CPlotArea::MakeWindow(double* window, int n) {
    for (int i = 0; i < n; ++i) {
        double m = static_cast<double>(i) / static_cast<double>(n);
        window[i] = kWindowA0 - kWindowA1 * std::cos(kWindowAngle1 * m) +
                    kWindowA2 * std::cos(kWindowAngle2 * m) -
                    kWindowA3 * std::cos(kWindowAngle3 * m);
    }
}

void CPlotArea::FFT(int n, double angle, double* re, double* im) {
    Transform(n, re, im, [angle](int r, double& wr, double& wi) {
        wr = TwiddleCos(angle, r);
        wi = TwiddleSin(angle, r);
    });
}

long long CPlotArea::LevelsComputed() {
    return g_levelsComputed.load(std::memory_order_relaxed);
}

void CPlotArea::ComputeLevels(int n, double* levels) const {
    if (n < 1)
        return;
    g_levelsComputed.fetch_add(1, std::memory_order_relaxed);
    if (m_nLength < 1) {
        // No rings yet: the history is all zeros, whose power is zero.
        for (int i = 0; i < n; ++i)
            levels[i] = -std::numeric_limits<double>::infinity();
        return;
    }
    const LevelTables& tables = TablesFor(n);
    const double* window = tables.window.data();
    std::vector<double> re(n);
    std::vector<double> im(n);

    // From the second-oldest sample on, the oldest one last. The index wraps
    // by comparison rather than by a remainder per sample.
    int idx = (m_nWrite + 1) % m_nLength;
    for (int i = 0; i < n; ++i) {
        re[i] = m_pReal[idx] * window[i];
        im[i] = m_pImag[idx] * window[i];
        if (++idx == m_nLength)
            idx = 0;
    }

    // The tables hold exactly what FFT(n, kTransformTurn / n, ...) would
    // compute block by block.
    const double* cosines = tables.cosines.data();
    const double* sines = tables.sines.data();
    Transform(n, re.data(), im.data(), [cosines, sines](int r, double& wr, double& wi) {
        wr = cosines[r];
        wi = sines[r];
    });

    // Display order: bin 0 in the middle, falling indices for rising bins,
    // so that a counter-clockwise tone lands right of the centre.
    int k = n / 2;
    ClearUpperVectorState();
    for (int i = 0; i < n; ++i) {
        levels[k] = kDecibelsPerDecade * std::log10(re[i] * re[i] + im[i] * im[i]);
        if (--k < 0)
            k = n - 1;
    }
}
