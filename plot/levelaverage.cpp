#include "plot/levelaverage.h"

#include "plot/vectorstate.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDecibelsPerDecade = 10.0;

} // namespace

void CLevelAverage::SetFrames(int frames) {
    m_nFrames = std::clamp(frames, MIN_FRAMES, MAX_FRAMES);
    if (FramesHeld() > m_nFrames) {
        while (FramesHeld() > m_nFrames)
            m_powers.pop_front();
        Recompute();
    }
}

void CLevelAverage::Reset() {
    m_powers.clear();
    m_average.clear();
}

void CLevelAverage::Add(const double* levels, int bins) {
    if (bins < 1)
        return;
    if (!m_powers.empty() && static_cast<int>(m_powers.front().size()) != bins)
        m_powers.clear();
    // The oldest frame's buffer is reused for the newest once N are held.
    std::vector<double> powers;
    if (FramesHeld() == m_nFrames) {
        powers = std::move(m_powers.front());
        m_powers.pop_front();
    }
    powers.resize(bins);
    // 10^(L/10) as e^(L ln10 / 10): the same power to within rounding, at a
    // fraction of pow's cost.
    const double perDecibel = std::log(10.0) / kDecibelsPerDecade;
    ClearUpperVectorState();
    for (int j = 0; j < bins; ++j)
        powers[j] = std::exp(levels[j] * perDecibel);
    m_powers.push_back(std::move(powers));
    Recompute();
}

void CLevelAverage::Recompute() {
    if (m_powers.empty()) {
        m_average.clear();
        return;
    }
    // Summed afresh from the held powers on every frame: a running sum would
    // lose a weak bin's power to rounding after a strong frame left it.
    const std::size_t bins = m_powers.front().size();
    m_average.assign(bins, 0.0);
    // Frame by frame in the order they came, each bin on its own: the sums
    // are exactly those of adding bin by bin, and the compiler may add
    // several bins at once.
    double* __restrict sum = m_average.data();
    for (const std::vector<double>& frame : m_powers) {
        const double* __restrict power = frame.data();
        for (std::size_t j = 0; j < bins; ++j)
            sum[j] += power[j];
    }
    const double n = static_cast<double>(m_powers.size());
    ClearUpperVectorState();
    for (double& level : m_average)
        level = kDecibelsPerDecade * std::log10(level / n);
}
