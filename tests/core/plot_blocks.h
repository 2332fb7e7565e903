#pragma once
// Sample blocks for the plot tests: complex tones placed on whole bins.
#include "plot/plotarea.h"

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

struct TestBlock {
    std::vector<double> re;
    std::vector<double> im;

    explicit TestBlock(int n = 1024) : re(n, 0.0), im(n, 0.0) {}

    // Adds a tone turning counter-clockwise by d bins per block (negative d
    // turns clockwise): it lands on level index n / 2 + d.
    TestBlock& AddTone(int d, double amplitude = 1.0) {
        const int n = static_cast<int>(re.size());
        for (int k = 0; k < n; ++k) {
            const double phase = 2.0 * std::numbers::pi * d * k / n;
            re[k] += amplitude * std::cos(phase);
            im[k] += amplitude * std::sin(phase);
        }
        return *this;
    }

    // Adds complex Gaussian noise of standard deviation `sigma` per part.
    TestBlock& AddNoise(double sigma, unsigned seed = 1) {
        std::mt19937 random(seed);
        std::normal_distribution<double> noise(0.0, sigma);
        for (size_t k = 0; k < re.size(); ++k) {
            re[k] += noise(random);
            im[k] += noise(random);
        }
        return *this;
    }

    void PushInto(CPlotArea& area) const {
        area.Push(re.data(), im.data(), static_cast<int>(re.size()));
    }
};

// A plot area with 1024-sample rings holding `block`.
inline void LoadBlock(CPlotArea& area, const TestBlock& block) {
    area.SetLength(static_cast<int>(block.re.size()));
    block.PushInto(area);
}
