#include "plot/noisefloor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

double NoiseFloor(const double* levels, int bins) {
    std::vector<double> sorted;
    sorted.reserve(std::max(bins, 0));
    for (int j = 0; j < bins; ++j)
        if (!std::isnan(levels[j]))
            sorted.push_back(levels[j]);
    if (sorted.empty())
        return -std::numeric_limits<double>::infinity();
    const std::size_t half = sorted.size() / 2;
    std::nth_element(sorted.begin(), sorted.begin() + half, sorted.end());
    const double upper = sorted[half];
    if (sorted.size() % 2 == 1)
        return upper;
    // An even count: the middle of the two central levels.
    const double lower = *std::max_element(sorted.begin(), sorted.begin() + half);
    if (lower == upper) // also two equal infinities, whose sum has no middle
        return upper;
    return (lower + upper) / 2.0;
}
