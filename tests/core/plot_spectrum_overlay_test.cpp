#include "link/wireformat.h"
#include "plot/colours.h"
#include "plot/gridlabels.h"
#include "plot/labels.h"
#include "plot/plotarea.h"
#include "plot/spectrumoverlay.h"
#include "plot_blocks.h"
#include "plot_canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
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
    // Levels of 30 dB with one of 75 dB at bin 612, whose box is centred on
    // its point: y = H - trunc((75 - bottom) / (top - bottom) * H).
    std::vector<double> levels(1024, 30.0);
    levels[612] = 75.0;
    const struct {
        LevelRange range;
        int y;
    } cases[] = {
        {{0, 150}, 150},  // 150 of 300
        {{-20, 100}, 63}, // 95 / 120 of 300 is 237.5
        {{40, 90}, 90},   // 35 / 50 of 300 is 210
        {{60, 80}, 75},   // 15 / 20 of 300 is 225
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range.bottom << ":" << c.range.top);
        View view(kTone);
        SpectrumOverlay overlay;
        overlay.levels = &levels;
        overlay.range = c.range;
        view.Draw(overlay);
        // The box's top and bottom edges, at x = 612, five pixels either side.
        EXPECT_EQ(view.window.GetPixel(612 - 5, c.y), kPeakBox);
        EXPECT_EQ(view.window.GetPixel(612 + 4, c.y - 5), kPeakBox);
        EXPECT_NE(view.window.GetPixel(612 - 5, c.y - 6), kPeakBox);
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

// 30 dB everywhere but three bins: 75 dB at 612, 60 dB at 900 and 37.5 dB at
// 362, the peak list's first, second and third. The floor, the median, is
// 30 dB; bins are 253.90625 / 1024 = 0.247955322265625 kHz apart, bin 512
// at 0 kHz.
std::vector<double> ThreePeaks() {
    std::vector<double> levels(1024, 30.0);
    levels[612] = 75.0;
    levels[900] = 60.0;
    levels[362] = 37.5;
    return levels;
}

TEST(PlotSpectrumOverlay, RowTexts) {
    const std::vector<double> peaky = ThreePeaks();
    const int listed[] = {612, 900, 362};
    const int one[] = {612, -1, -1};
    const int none[] = {-1, -1, -1};
    std::vector<double> silent(1024, -std::numeric_limits<double>::infinity());
    std::vector<double> holey = peaky;
    holey[612] = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        const std::vector<double>& levels;
        const int* peaks;
        bool snr;
        Markers markers;
        std::vector<std::string> rows;
    } cases[] = {
        {"nothing on", peaky, listed, false, {}, {}},
        {"floor and peaks",
         peaky,
         listed,
         true,
         {},
         {"floor 30.0 dB", "0:  75.0 dB SNR  45.0 dB", "1:  60.0 dB SNR  30.0 dB",
          "2:  37.5 dB SNR   7.5 dB"}},
        {"one peak listed", peaky, one, true, {}, {"floor 30.0 dB", "0:  75.0 dB SNR  45.0 dB"}},
        // 100 bins above the centre, 150 below it, 250 apart.
        {"B left of A",
         peaky,
         listed,
         false,
         {612, 362},
         {"A: +24.79553kHz 75.0 dB", "B: -37.19330kHz 37.5 dB", "B−A: -61.98883kHz -37.5 dB"}},
        {"B right of A",
         peaky,
         listed,
         false,
         {362, 612},
         {"A: -37.19330kHz 37.5 dB", "B: +24.79553kHz 75.0 dB", "B−A: +61.98883kHz +37.5 dB"}},
        {"on the same bin",
         peaky,
         listed,
         false,
         {900, 900},
         {"A: +96.20667kHz 60.0 dB", "B: +96.20667kHz 60.0 dB", "B−A:  +0.00000kHz +0.0 dB"}},
        {"A alone", peaky, listed, false, {0, Markers::NONE}, {"A:-126.95312kHz 30.0 dB"}},
        {"B alone", peaky, listed, false, {Markers::NONE, 1023}, {"B:+126.70517kHz 30.0 dB"}},
        {"outside the bins", peaky, listed, false, {1024, -2}, {}},
        {"one outside", peaky, listed, false, {1024, 362}, {"B: -37.19330kHz 37.5 dB"}},
        {"a level that is no number",
         holey,
         listed,
         false,
         {612, 362},
         {"A: +24.79553kHz -- dB", "B: -37.19330kHz 37.5 dB", "B−A: -61.98883kHz -- dB"}},
        {"no signal at all",
         silent,
         none,
         true,
         {612, 362},
         {"floor -- dB", "A: +24.79553kHz -- dB", "B: -37.19330kHz -- dB",
          "B−A: -61.98883kHz -- dB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpectrumOverlay overlay;
        overlay.snr = c.snr;
        overlay.markers = c.markers;
        EXPECT_EQ(spectrumoverlay::RowTexts(overlay, c.levels.data(), 1024, c.peaks, kWide),
                  c.rows);
    }
    // With the receiver's centre the markers' own lines are absolute; their
    // difference stays one.
    SpectrumOverlay centred;
    centred.markers = {612, 362};
    centred.centreHz = 433.92e6;
    EXPECT_EQ(spectrumoverlay::RowTexts(centred, peaky.data(), 1024, listed, kWide),
              (std::vector<std::string>{"A: 433.94479553MHz 75.0 dB", "B: 433.88280670MHz 37.5 dB",
                                        "B−A: -61.98883kHz -37.5 dB"}));
}

// With a centre the grid keeps its lines, and its labels give absolute
// frequencies; being longer than offsets, each is drawn clear of the one
// before it, or left out. The texts are read through the grid's own seam.
TEST(PlotSpectrumOverlay, ACentreLabelsTheGridWithAbsoluteFrequencies) {
    View plain{TestBlock()}; // zero rings: no trace crosses the labels
    View centred{TestBlock()};
    plain.Draw(SpectrumOverlay());
    SpectrumOverlay overlay;
    overlay.centreHz = 433.92e6;
    centred.Draw(overlay);
    const std::vector<int> columns = plain.window.Find(3, kGrid);
    ASSERT_EQ(columns.size(), 25u);
    EXPECT_EQ(centred.window.Find(3, kGrid), columns);

    TestCanvas measure(1, 1);
    measure.SetFontPixelSize(ViewScale().fontPixels);
    const std::vector<GridLine> lines =
        GridLines(measure, BinToKHz(0, kWide), BinToKHz(1023, kWide), kW, overlay.centreHz);
    ASSERT_EQ(lines.size(), columns.size());
    int labelEnd = INT_MIN;
    int labelled = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int f = -120 + 10 * static_cast<int>(i);
        SCOPED_TRACE(f);
        EXPECT_EQ(lines[i].x, columns[i]);
        if (lines[i].text.empty()) {
            // Left out only where it would have run into the label before,
            // or been cut at the right edge.
            const int end = lines[i].x + measure.GetTextExtent(FormatGridLabel(f, 433.92e6)).cx;
            EXPECT_TRUE(lines[i].x < labelEnd + measure.GetTextExtent(" ").cx || end > kW);
            continue;
        }
        ++labelled;
        EXPECT_EQ(lines[i].text, FormatGridLabel(f, overlay.centreHz));
        EXPECT_GE(lines[i].x, labelEnd);
        const int width = measure.GetTextExtent(lines[i].text).cx;
        labelEnd = lines[i].x + width;
        EXPECT_LE(labelEnd, kW);
        // The label's box stands in the picture, 20 pixels above the bottom.
        EXPECT_EQ(centred.window.GetPixel(labelEnd - 1, kH - 20), kTextBackground);
    }
    EXPECT_EQ(lines.front().text, "433.80M");
    // At least every other line keeps its label, the one at the right edge
    // aside.
    EXPECT_GE(labelled, 12);

    // Without a centre every line has its offset.
    for (const GridLine& line :
         GridLines(measure, BinToKHz(0, kWide), BinToKHz(1023, kWide), kW, std::nullopt))
        EXPECT_FALSE(line.text.empty()) << line.x;
}

TEST(PlotSpectrumOverlay, MarksRowsAndOptionsLine) {
    const std::vector<double> levels = ThreePeaks();
    View view(kTone);
    SpectrumOverlay overlay;
    overlay.levels = &levels;
    overlay.markers = Markers{612, 362};
    overlay.snr = true;
    overlay.optionsLine = "avg 16";
    overlay.optionsRight = 800;
    view.Draw(overlay);
    // A mark over each marker's point, and none elsewhere: 75 and 37.5 of
    // 150 dB are 150 and 75 of 300 pixels.
    for (auto [bin, y] : {std::pair{612, 150}, std::pair{362, 225}}) {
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

    // The rows are these texts: the same levels drawn without the rows, the
    // texts then written where the rows go, give the same pixels left of the
    // strongest peak's box and above the flat trace.
    View written(kTone);
    SpectrumOverlay plain;
    plain.levels = &levels;
    written.Draw(plain);
    written.window.SetBkColor(kTextBackground);
    written.window.SetTextColor(kText);
    written.window.SetFontPixelSize(ViewScale().fontPixels);
    const char* rows[] = {"floor 30.0 dB",
                          "0:  75.0 dB SNR  45.0 dB",
                          "1:  60.0 dB SNR  30.0 dB",
                          "2:  37.5 dB SNR   7.5 dB",
                          "A: +24.79553kHz 75.0 dB",
                          "B: -37.19330kHz 37.5 dB",
                          "B−A: -61.98883kHz -37.5 dB"};
    for (int k = 0; k < 7; ++k)
        written.window.TextOut(20, 18 * (3 + k), rows[k]);
    for (int y = 18 * 3; y < 230; ++y)
        for (int x = 0; x < 340; ++x)
            ASSERT_EQ(view.window.GetPixel(x, y), written.window.GetPixel(x, y)) << x << "," << y;

    // A marker out of the shown range keeps its row but has no mark.
    View zoomed(kTone);
    SpectrumOverlay one;
    one.markers.a = 612;
    zoomed.Draw(one, 0, 500);
    EXPECT_FALSE(zoomed.window.Contains(kMarker, kH));
    EXPECT_EQ(zoomed.window.GetPixel(20, 18 * 3), kTextBackground);
}

} // namespace
