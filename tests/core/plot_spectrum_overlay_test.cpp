#include "link/wireformat.h"
#include "plot/colours.h"
#include "plot/plotarea.h"
#include "plot/spectrumoverlay.h"
#include "plot_blocks.h"
#include "plot_canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace plotcolour;

constexpr double kWide = SPAN_WIDE_KHZ;
constexpr int kW = 1024;
constexpr int kH = 300;

// A spectrum of kW x kH over `block`, drawn with an overlay.
struct View {
    CPlotArea area;
    TestCanvas window{kW, kH};
    explicit View(const TestBlock& block) {
        LoadBlock(area, block);
        area.SetRect(CRect{0, 0, kW, kH});
    }
    void Draw(const SpectrumOverlay& overlay, int first = 0, int last = 1023,
              const ViewScale& scale = ViewScale()) {
        area.DrawSpectrum(&window, 1024, kWide, BinRange{first, last}, 700, overlay, scale);
    }
    std::vector<double> Levels() const {
        std::vector<double> levels(1024);
        area.ComputeLevels(1024, levels.data());
        return levels;
    }
    // The rows of column x that have the colour.
    std::vector<int> Column(int x, COLORREF colour) const {
        std::vector<int> rows;
        for (int y = 0; y < kH; ++y)
            if (window.GetPixel(x, y) == colour)
                rows.push_back(y);
        return rows;
    }
    bool Same(const View& other) const {
        for (int y = 0; y < kH; ++y)
            if (window.Row(y) != other.window.Row(y))
                return false;
        return true;
    }
};

const TestBlock kTone = TestBlock().AddTone(100).AddTone(-150, 0.1).AddNoise(0.01);

TEST(PlotSpectrumOverlay, AnEmptyOverlayIsThePlainPicture) {
    // The ring's own levels passed as levels of the overlay, and the default
    // range, draw what the plain call draws, in every range and at every scale.
    const std::pair<int, int> ranges[] = {{0, 1023}, {502, 522}, {300, 900}, {1023, 1023}};
    for (double ratio : {1.0, 1.5, 2.0}) {
        for (auto [first, last] : ranges) {
            SCOPED_TRACE(testing::Message() << ratio << " " << first << ".." << last);
            const ViewScale scale = ViewScale::ForRatio(ratio);
            View plain(kTone);
            plain.area.DrawSpectrum(&plain.window, 1024, kWide, BinRange{first, last}, 700,
                                    SPECTRUM_TOP_DB, scale);
            View overlaid(kTone);
            const std::vector<double> levels = overlaid.Levels();
            SpectrumOverlay overlay;
            overlaid.Draw(overlay, first, last, scale);
            EXPECT_TRUE(plain.Same(overlaid));
            overlay.levels = &levels;
            overlaid.Draw(overlay, first, last, scale);
            EXPECT_TRUE(plain.Same(overlaid));
        }
    }
}

TEST(PlotSpectrumOverlay, TheRangeMovesTheTrace) {
    // The tone's box is centred on its point: y = H - trunc(height).
    const struct { LevelRange range; } cases[] = {{{0, 150}}, {{-20, 100}}, {{40, 60}}, {{30, 90}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range.bottom << ":" << c.range.top);
        View view(kTone);
        SpectrumOverlay overlay;
        overlay.range = c.range;
        view.Draw(overlay);
        const double level = view.Levels()[612];
        const int y =
            kH - static_cast<int>((level - c.range.bottom) / (c.range.top - c.range.bottom) * kH);
        // The box's top and bottom edges, at x = 612, five pixels either side.
        EXPECT_EQ(view.window.GetPixel(612 - 5, y), kPeakBox);
        EXPECT_EQ(view.window.GetPixel(612 + 4, y - 5), kPeakBox);
    }
}

TEST(PlotSpectrumOverlay, ShownLevelsAndHoldTraces) {
    View view(kTone);
    // Levels of its own: a single strong bin at 300, which the peak search,
    // the trace and the box follow; holds 20 dB above and below it.
    std::vector<double> levels(1024, 30.0);
    levels[300] = 120.0;
    std::vector<double> max(1024, 50.0);
    std::vector<double> min(1024, 10.0);
    SpectrumOverlay overlay;
    overlay.levels = &levels;
    overlay.maxHold = &max;
    overlay.minHold = &min;
    view.Draw(overlay);
    const int rowOf50 = kH - 100; // 50 / 150 of 300
    const int rowOf10 = kH - 20;
    const int rowOf30 = kH - 60;
    EXPECT_EQ(view.Column(100, kMaxHold), std::vector<int>{rowOf50});
    EXPECT_EQ(view.Column(100, kMinHold), std::vector<int>{rowOf10});
    EXPECT_EQ(view.Column(100, kTrace), std::vector<int>{rowOf30});
    EXPECT_EQ(view.window.GetPixel(300 - 5, kH - 240), kPeakBox);
    // Below the cursor: its column is the cursor's at the holds' rows.
    EXPECT_EQ(view.window.GetPixel(700, rowOf50), kCursor);
    EXPECT_EQ(view.window.GetPixel(700, rowOf10), kCursor);

    // Holds of another length than the bins are not drawn.
    View other(kTone);
    std::vector<double> shortHold(10, 50.0);
    SpectrumOverlay partial;
    partial.maxHold = &shortHold;
    other.Draw(partial);
    View plain(kTone);
    plain.Draw(SpectrumOverlay());
    EXPECT_TRUE(other.Same(plain));
}

TEST(PlotSpectrumOverlay, MarksRowsAndOptionsLine) {
    View view(kTone);
    SpectrumOverlay overlay;
    overlay.markers = Markers{612, 362};
    overlay.snr = true;
    overlay.optionsLine = "avg 16";
    overlay.optionsRight = 800;
    view.Draw(overlay);
    // A mark over each marker's point, and none elsewhere.
    const std::vector<double> levels = view.Levels();
    for (int bin : {612, 362}) {
        const int y = kH - static_cast<int>(levels[bin] / 150.0 * kH);
        EXPECT_EQ(view.window.GetPixel(bin - 5, y - 10), kMarker) << bin;
        EXPECT_EQ(view.window.GetPixel(bin - 1, y - 2), kMarker) << bin;
        EXPECT_EQ(view.window.GetPixel(bin, y), kMarker) << bin;
    }
    EXPECT_TRUE(view.Column(100, kMarker).empty());
    // Rows after the peak list: the floor, three peaks, A, B and B-A.
    for (int row = 3; row < 10; ++row)
        EXPECT_EQ(view.window.GetPixel(20, 18 * row), kTextBackground) << row;
    EXPECT_EQ(view.window.GetPixel(20, 18 * 10 + 2), kSpectrumGround);
    // The options line ends 20 pixels left of its right edge.
    EXPECT_EQ(view.window.GetPixel(779, 0), kTextBackground);
    EXPECT_EQ(view.window.GetPixel(780, 0), kSpectrumGround);

    // A marker out of the shown range keeps its row but has no mark.
    View zoomed(kTone);
    SpectrumOverlay one;
    one.markers.a = 612;
    zoomed.Draw(one, 0, 500);
    EXPECT_FALSE(zoomed.window.Contains(kMarker, kH));
    EXPECT_EQ(zoomed.window.GetPixel(20, 18 * 3), kTextBackground);
}

} // namespace
