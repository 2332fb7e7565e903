#include "plot/plotarea.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct PeakCase {
    const char* name;
    std::vector<double> p;
    std::vector<int> found; // the leading entries; the rest must be -1
};

TEST(PlotPeaks, FindsTheLargestStrictLocalMaxima) {
    std::vector<double> twelve; // maxima valued 1 .. 12 at odd indices
    for (int v = 1; v <= 12; ++v) {
        twelve.push_back(0);
        twelve.push_back(v);
    }
    twelve.push_back(0);

    const PeakCase cases[] = {
        {"strongest first", {0, 1, 0, 2, 0}, {3, 1}},
        {"equal values keep index order", {0, 5, 0, 5, 0}, {1, 3}},
        {"flat top is no peak", {0, 1, 1, 0}, {}},
        {"a flat shoulder after a peak", {0, 2, 1, 1, 0}, {1}},
        {"the floor itself never enters", {-20000, -10000, -20000}, {}},
        {"just above the floor", {-20000, -9999, -20000}, {1}},
        {"twelve maxima keep the ten largest", twelve, {23, 21, 19, 17, 15, 13, 11, 9, 7, 5}},
        {"all minus infinity", std::vector<double>(1024, -kInf), {}},
        {"first and last index are never candidates", {9, 1, 2, 1, 9}, {2}},
        {"a NaN neighbour blocks a peak", {0, 3, kNaN, 0, 2, 0}, {4}},
        {"too short for a candidate", {5, 9}, {}},
        {"a late larger peak moves the others down", {0, 1, 0, 3, 0, 2, 0, 5, 0}, {7, 3, 5, 1}},
    };
    for (const PeakCase& c : cases) {
        SCOPED_TRACE(c.name);
        int peaks[CPlotArea::PEAK_COUNT];
        std::fill(std::begin(peaks), std::end(peaks), 12345);
        CPlotArea::FindPeaks(c.p.data(), static_cast<int>(c.p.size()), peaks);
        std::vector<int> want = c.found;
        want.resize(CPlotArea::PEAK_COUNT, -1);
        EXPECT_EQ(std::vector<int>(std::begin(peaks), std::end(peaks)), want);
    }
}

} // namespace
