// The ring of recent lines stays within its count and its ten minutes, and
// a reader finds each kept line by its number.
#include "serve/linering.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Line(std::uint64_t n) {
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)};
}

TEST(ServeLineRing, KeepsTheNewestLinesUpToItsCapacity) {
    CLineRing ring(100, 600.0);
    EXPECT_EQ(ring.Oldest(), ring.End());
    for (std::uint64_t n = 0; n < 250; ++n)
        EXPECT_EQ(ring.Push(Line(n), 1000.0 * n / 4), n);
    EXPECT_EQ(ring.Size(), 100u);
    EXPECT_EQ(ring.Oldest(), 150u);
    EXPECT_EQ(ring.End(), 250u);
    for (std::uint64_t n = ring.Oldest(); n < ring.End(); ++n)
        EXPECT_EQ(ring.At(n), Line(n));
}

TEST(ServeLineRing, DropsLinesOlderThanItsDuration) {
    CLineRing ring(100000, 600.0);
    // A line a second for 700 seconds: the first 100 are over ten minutes old.
    for (std::uint64_t n = 0; n <= 700; ++n)
        ring.Push(Line(n), 1000.0 * n);
    EXPECT_EQ(ring.Oldest(), 100u);
    EXPECT_EQ(ring.At(100), Line(100));
}

TEST(ServeLineRing, AClockThatStepsBackEmptiesNothing) {
    CLineRing ring(100, 600.0);
    for (std::uint64_t n = 0; n < 10; ++n)
        ring.Push(Line(n), 1e9 + n);
    ring.Push(Line(10), 0.0);
    EXPECT_EQ(ring.Size(), 11u);
}

} // namespace
