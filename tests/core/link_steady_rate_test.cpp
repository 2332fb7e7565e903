#include "link/steadyrate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RateCase {
    const char* what;
    std::vector<double> measured;
    std::vector<double> shown;
};

} // namespace

TEST(SteadyRate, FollowsTheRateOnlyByWholeSteps) {
    const RateCase cases[] = {
        {"the first rate is shown as measured", {3.74}, {3.74}},
        {"wandering within a step keeps the figure",
         {3.74, 3.76, 3.71, 3.83},
         {3.74, 3.74, 3.74, 3.74}},
        {"a change of a step or more is followed", {3.74, 3.90, 1.87}, {3.74, 3.90, 1.87}},
        {"no rate is passed on and forgets the shown one", {3.74, -1.0, 3.76}, {3.74, -1.0, 3.76}},
    };
    for (const RateCase& c : cases) {
        CSteadyRate rate;
        for (size_t k = 0; k < c.measured.size(); ++k)
            EXPECT_EQ(rate.Shown(c.measured[k]), c.shown[k]) << c.what << ", read " << k;
    }
}
