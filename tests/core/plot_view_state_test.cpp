// What the mouse changes in the views: the scope's gain in steps between its
// limits, the bin range zoomed in and out around the bin under the pointer
// with a spectrum 600 pixels wide, and which click does which.
#include "plot/viewstate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int W = 600;

TEST(Gain, StepsAndLimits) {
    struct Sequence {
        double start;
        double (*step)(double);
        std::vector<double> expected;
    };
    const Sequence sequences[] = {
        {1.0, GainUp, {2, 4, 8, 16, 32, 64, 100, 100}},
        {100.0,
         GainDown,
         {50, 25, 12.5, 6.25, 3.125, 1.5625, 0.78125, 0.390625, 0.1953125, 0.1, 0.1}},
        {0.1, GainUp, {0.2, 0.4, 0.8, 1.6, 3.2, 6.4, 12.8, 25.6, 51.2, 100}},
    };
    for (const Sequence& s : sequences) {
        double gain = s.start;
        for (std::size_t i = 0; i < s.expected.size(); ++i) {
            gain = s.step(gain);
            EXPECT_DOUBLE_EQ(gain, s.expected[i]) << "from " << s.start << ", step " << i;
        }
    }
}

enum Button { Left, Right };

struct ZoomChain {
    const char* name;
    BinRange start;
    Button button;
    int x;
    std::vector<BinRange> expected; // after each click
};

TEST(Zoom, ChainsOfClicks) {
    const ZoomChain chains[] = {
        {"left at 300 from the full range",
         FULL_RANGE,
         Left,
         300,
         {{256, 766},
          {384, 638},
          {448, 574},
          {480, 542},
          {496, 526},
          {504, 518},
          {506, 516},
          {506, 516}}},
        {"right at 300 from 506..516",
         {506, 516},
         Right,
         300,
         {{504, 518}, {501, 521}, {496, 526}, {489, 533}, {478, 544}, {462, 560}}},
        {"right at 300 from 256..766", {256, 766}, Right, 300, {{129, 893}, FULL_RANGE}},
        {"right on the full range", FULL_RANGE, Right, 300, {FULL_RANGE}},
        {"left at 30 cuts below bin 0", FULL_RANGE, Left, 30, {{0, 306}}},
        {"left at 0 on the full range", FULL_RANGE, Left, 0, {{0, 255}}},
        {"right at 0 on 0..255", {0, 255}, Right, 0, {{0, 191}}},
        {"right at 0 on 0..5", {0, 5}, Right, 0, {{0, 3}, {0, 2}, {0, 1}, {0, 0}, {0, 0}}},
        {"left at 0 on 0..0", {0, 0}, Left, 0, {{0, 5}}},
        {"left at 599 near the top", {1000, 1023}, Left, 599, {{1017, 1023}}},
    };
    for (const ZoomChain& chain : chains) {
        BinRange range = chain.start;
        for (std::size_t i = 0; i < chain.expected.size(); ++i) {
            range = chain.button == Left ? ZoomIn(range, chain.x, W) : ZoomOut(range, chain.x, W);
            EXPECT_EQ(range, chain.expected[i]) << chain.name << ", click " << i;
        }
    }
}

TEST(Zoom, KeepsTheRangeOrderedForAnyPointer) {
    // Points beyond the window (a drag outside it, or a handler called
    // directly) never turn the range round or leave 0..1023.
    const BinRange starts[] = {FULL_RANGE, {0, 0}, {1023, 1023}, {500, 530}, {0, 306}};
    for (const BinRange& start : starts) {
        for (int x : {-5000, -1, 0, 599, 600, 7000}) {
            for (const BinRange& r : {ZoomIn(start, x, W), ZoomOut(start, x, W)}) {
                EXPECT_LE(0, r.first) << x;
                EXPECT_LE(r.first, r.last) << x;
                EXPECT_LE(r.last, LAST_BIN) << x;
            }
        }
    }
}

TEST(Zoom, PointersBeyondAnEdgeCentreOnThatEdgesBin) {
    EXPECT_EQ(ZoomIn(FULL_RANGE, 100000, W), (BinRange{768, 1023}));
    EXPECT_EQ(ZoomIn(FULL_RANGE, -100000, W), (BinRange{0, 255}));
    EXPECT_EQ(ZoomOut(BinRange{500, 530}, 7000, W), (BinRange{508, 552}));
}

TEST(Zoom, NoWidthChangesNothing) {
    const BinRange start{100, 200};
    EXPECT_EQ(ZoomIn(start, 10, 0), start);
    EXPECT_EQ(ZoomOut(start, 10, -3), start);
}

// Clicks in the scope's rectangle step its gain and leave the bins; clicks
// anywhere else zoom the bins and leave the gain; a move sets the cursor.
TEST(ViewState, ClicksAndMoves) {
    const CRect scope{480, 40, 600, 160};
    ViewState view;
    view.LeftClick(CPoint{500, 50}, scope, W);
    EXPECT_DOUBLE_EQ(view.scopeGain, 2.0);
    EXPECT_EQ(view.bins, FULL_RANGE);
    view.RightClick(CPoint{599, 159}, scope, W);
    view.RightClick(CPoint{480, 40}, scope, W);
    EXPECT_DOUBLE_EQ(view.scopeGain, 0.5);

    view.LeftClick(CPoint{300, 200}, scope, W);
    EXPECT_EQ(view.bins, (BinRange{256, 766}));
    view.RightClick(CPoint{300, 160}, scope, W);
    EXPECT_EQ(view.bins, (BinRange{129, 893}));
    EXPECT_DOUBLE_EQ(view.scopeGain, 0.5);
    EXPECT_EQ(view.cursorX, -1) << "clicks do not move the cursor";

    const std::optional<double> bin = view.Move(CPoint{150, 300}, W);
    ASSERT_TRUE(bin.has_value());
    EXPECT_DOUBLE_EQ(*bin, BinUnderPointer(150, W, view.bins));
    EXPECT_EQ(view.cursorX, 150);
    EXPECT_FALSE(view.Move(CPoint{20, 300}, 0).has_value());
    EXPECT_EQ(view.cursorX, 150) << "no spectrum, no bin under the pointer";
}

} // namespace
