#include "plot/plotarea.h"
#include "plot/waterfallhistory.h"
#include "plot_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kBins = CWaterfallHistory::kLevelsPerLine;

// Levels of line k: a different pattern across the bins for every line,
// in quarter dB, which a float keeps exactly.
std::vector<double> LineLevels(int k) {
    std::vector<double> levels(kBins);
    for (int i = 0; i < kBins; ++i)
        levels[i] = 0.25 * ((k * 37 + i * 13) % 240);
    return levels;
}

LineColouring ColouringOf(int k) {
    return LineColouring{-5 + 3 * (k % 4), kColorMaps[k % std::size(kColorMaps)]};
}

// A waterfall whose lines are kept as the window keeps them: each line's
// levels go into the history, then onto the surface. The history holds the
// lines of the tallest view the screen (here the test's window) allows.
struct KeptWaterfall {
    CPlotArea area;
    TestCanvas window{600, 100};
    CWaterfallHistory history;
    ViewScale scale;
    int first = 0;
    int last = kBins;
    int drawn = 0;

    void Resize(int w, int h) {
        area.Resize(&window, CRect{0, 0, w, h});
        history.SetCapacity(CWaterfallHistory::LinesFor(100, scale.lineWidth));
        area.RedrawWaterfall(history, scale);
    }
    void AddLine() {
        const std::vector<double> levels = LineLevels(drawn);
        const LineColouring colouring = ColouringOf(drawn);
        history.Add(levels.data(), kBins, colouring, BinRange{first, last}, LineTime{});
        area.SetColorOffset(colouring.offset);
        area.DrawWaterfallLevels(&window, levels.data(), kBins, BinRange{first, last}, scale,
                                 colouring.map);
        ++drawn;
    }
};

// Line k drawn alone at width w, as a one-row waterfall shows it.
std::vector<COLORREF> DrawnAlone(int k, const LineColouring& colouring, int w, int first,
                                 int last) {
    CPlotArea area;
    TestCanvas window(w, 1);
    area.Resize(&window, CRect{0, 0, w, 1});
    area.SetColorOffset(colouring.offset);
    area.DrawWaterfallLevels(&window, LineLevels(k).data(), kBins, BinRange{first, last},
                             ViewScale(), colouring.map);
    return window.Row(0);
}

TEST(PlotWaterfallHistory, AResizeKeepsEveryLineThatStillFitsInOrder) {
    struct Case {
        const char* name;
        int w0, h0, lineWidth, lines, w1, h1, first, last;
    } const cases[] = {
        {"wider, after the surface wrapped", 468, 30, 1, 100, 500, 30, 0, kBins},
        {"narrower and taller, fewer lines than fit", 300, 20, 1, 12, 120, 45, 0, kBins},
        {"lower, the row beyond the new height", 64, 40, 1, 10, 64, 15, 0, kBins},
        {"taller at two rows a line", 100, 30, 2, 80, 90, 60, 0, kBins},
        {"lower at three rows a line", 100, 50, 3, 70, 77, 20, 0, kBins},
        {"a zoomed range of uneven columns", 200, 25, 1, 40, 333, 25, 100, 1001},
        {"after lines drawn at a negative height", 64, -5, 1, 3, 64, 20, 0, kBins},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeptWaterfall view;
        view.scale.lineWidth = c.lineWidth;
        view.first = c.first;
        view.last = c.last;
        view.Resize(c.w0, c.h0);
        for (int k = 0; k < c.lines; ++k)
            view.AddLine();
        view.Resize(c.w1, c.h1);

        // The whole surface is opaque before any line comes.
        const CBitmap& surface = view.area.GetSurface();
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                ASSERT_EQ(surface.Bits()[y * surface.Stride() + x] >> 24, 0xFFu)
                    << "x " << x << " y " << y;

        view.AddLine();
        // Row y shows the line y / lineWidth lines older than the newest,
        // at the new width, as long as there was one; black below.
        for (int y = 0; y < c.h1; ++y) {
            const int age = y / c.lineWidth;
            const int k = view.drawn - 1 - age;
            const std::vector<COLORREF> want =
                k >= 0 ? DrawnAlone(k, ColouringOf(k), c.w1, c.first, c.last)
                       : std::vector<COLORREF>(c.w1, RGB(0, 0, 0));
            std::vector<COLORREF> got = view.window.Row(y);
            got.resize(c.w1);
            ASSERT_EQ(got, want) << "row " << y << " age " << age;
        }
    }
}

// Zooming changes the lines to come, never those on view: after a resize
// each line is drawn again across the bins it was drawn at, whatever the
// range is by then.
TEST(PlotWaterfallHistory, AResizeKeepsEachLineAtTheRangeItWasDrawnAt) {
    const BinRange ranges[] = {{0, kBins}, {256, 768}, {500, 510}, {0, 1023}, {900, 1024}};
    KeptWaterfall view;
    view.Resize(120, 20);
    for (int k = 0; k < 25; ++k) {
        const BinRange range = ranges[k % std::size(ranges)];
        view.first = range.first;
        view.last = range.last;
        view.AddLine();
    }
    view.first = 100;
    view.last = 200;
    view.Resize(90, 20);
    view.AddLine();
    for (int y = 0; y < 20; ++y) {
        const int k = view.drawn - 1 - y;
        const BinRange range = k == 25 ? BinRange{100, 200} : ranges[k % std::size(ranges)];
        std::vector<COLORREF> got = view.window.Row(y);
        got.resize(90);
        ASSERT_EQ(got, DrawnAlone(k, ColouringOf(k), 90, range.first, range.last)) << "row " << y;
    }
}

TEST(PlotWaterfallHistory, AllLinesCanBeRedrawnInOneColouring) {
    KeptWaterfall view;
    view.Resize(50, 12);
    for (int k = 0; k < 30; ++k)
        view.AddLine();
    const LineColouring grey{20, ColorMap::Grey};
    view.area.RedrawWaterfall(view.history, view.scale, &grey);
    view.AddLine(); // the newest in its own colours, the rest in grey
    for (int y = 1; y < 12; ++y) {
        std::vector<COLORREF> got = view.window.Row(y);
        got.resize(50);
        ASSERT_EQ(got, DrawnAlone(view.drawn - 1 - y, grey, 50, 0, kBins)) << "row " << y;
    }
}

TEST(PlotWaterfallHistory, KeepsTheNewestLinesInOrderWithinItsCapacity) {
    CWaterfallHistory history(5);
    for (int k = 0; k < 8; ++k)
        history.Add(LineLevels(k).data(), kBins, ColouringOf(k), FULL_RANGE,
                    LineTime{LineTime::Kind::Offset, 1000 * k});
    auto expectLines = [&](int newest, int count) {
        ASSERT_EQ(history.Size(), count);
        for (int age = 0; age < count; ++age) {
            const CWaterfallHistory::Line line = history.At(age);
            const int k = newest - age;
            EXPECT_EQ(line.serial, static_cast<std::uint64_t>(k));
            EXPECT_EQ(line.time.ms, 1000 * k);
            EXPECT_EQ(line.colouring, ColouringOf(k));
            EXPECT_EQ(line.levels[7], LineLevels(k)[7]) << "age " << age;
        }
    };
    expectLines(7, 5);
    history.SetCapacity(3); // drops the oldest
    expectLines(7, 3);
    history.SetCapacity(6); // keeps what there is, then fills up
    expectLines(7, 3);
    for (int k = 8; k < 12; ++k)
        history.Add(LineLevels(k).data(), kBins, ColouringOf(k), FULL_RANGE, LineTime{});
    EXPECT_EQ(history.Size(), 6);
    EXPECT_EQ(history.At(5).serial, 6u);
    EXPECT_EQ(history.Added(), 12u);

    // A short line is filled up with levels of no power.
    const double two[] = {3.5, -1.0};
    history.Add(two, 2, LineColouring{}, FULL_RANGE, LineTime{});
    EXPECT_EQ(history.At(0).levels[1], -1.0f);
    EXPECT_EQ(history.At(0).levels[2], -std::numeric_limits<float>::infinity());
    EXPECT_EQ(history.At(0).levels[kBins - 1], -std::numeric_limits<float>::infinity());

    // Without room nothing is kept, yet every line is counted.
    history.SetCapacity(0);
    history.Add(two, 2, LineColouring{}, FULL_RANGE, LineTime{});
    EXPECT_EQ(history.Size(), 0);
    EXPECT_EQ(history.Added(), 14u);
}

TEST(PlotWaterfallHistory, HoldsTheLinesAViewCanShow) {
    struct Case {
        int rows, lineWidth, lines;
    } const cases[] = {
        {478, 1, 478}, {478, 2, 239}, {479, 2, 240}, {2160, 3, 720},
        {0, 1, 0},     {-5, 1, 0},    {10, 0, 10},   {100000, 1, CWaterfallHistory::kMostLines},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWaterfallHistory::LinesFor(c.rows, c.lineWidth), c.lines)
            << c.rows << " rows at " << c.lineWidth;
}

} // namespace
