#include "plot/waterfallfit.h"

#include <algorithm>
#include <cmath>

std::optional<int> FitColourOffset(std::vector<float> levels) {
    std::erase_if(levels, [](float level) { return !std::isfinite(level); });
    if (levels.empty())
        return std::nullopt;
    const auto at = levels.begin() + static_cast<std::ptrdiff_t>(kFloorShare * levels.size());
    std::nth_element(levels.begin(), at, levels.end());
    // Bounded far beyond any offset, so that the rounding always fits an int.
    constexpr double kFarBeyond = 1.0e6;
    return static_cast<int>(
        std::lround(std::clamp(-static_cast<double>(*at), -kFarBeyond, kFarBeyond)));
}

std::optional<int> FitColourOffset(const CWaterfallHistory& history, int lines, int first,
                                   int last) {
    const int lo = std::clamp(first, 0, CWaterfallHistory::kLevelsPerLine);
    const int hi = std::clamp(last, lo, CWaterfallHistory::kLevelsPerLine);
    const int count = std::clamp(lines, 0, history.Size());
    std::vector<float> pool;
    pool.reserve(static_cast<std::size_t>(count) * (hi - lo));
    for (int age = 0; age < count; ++age) {
        const float* levels = history.At(age).levels;
        pool.insert(pool.end(), levels + lo, levels + hi);
    }
    return FitColourOffset(std::move(pool));
}
