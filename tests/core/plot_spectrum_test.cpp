/*
 * Tests how CPlotArea::DrawSpectrum paints a spectrum into a TestCanvas: where the grid lines fall
 * for a span and bin range, the trace, the peak list and peak boxes, the cursor, clipping to the
 * area's rectangle, and degenerate ranges and rectangles. The Spectrum fixture loads a test block
 * into a plot area that covers the whole window from its origin. Each test then draws and reads
 * back pixels by colour. Every case builds its own view, so nothing drawn earlier carries into the
 * next case.
 */
#include "link/wireformat.h"
#include "plot/colours.h"
#include "plot/labels.h"
#include "plot/plotarea.h"
#include "plot_blocks.h"
#include "plot_canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace plotcolour;

constexpr double kWide = SPAN_WIDE_KHZ;
constexpr double kNarrow = SPAN_NARROW_KHZ;
constexpr double kTop = SPECTRUM_TOP_DB;
// Passed as the cursor when none should show; the cursor test shows that negative columns draw
// nothing.
constexpr int kNoCursor = -1;

// A spectrum view of W x H at the window's origin.
struct Spectrum {
    CPlotArea area;
    TestCanvas window;
    int w, h;
    // The window is exactly the view's size, so every canvas pixel belongs to the view and pixel
    // coordinates need no offset.
    Spectrum(int w_, int h_, const TestBlock& block) : window(w_, h_), w(w_), h(h_) {
        LoadBlock(area, block);
        area.SetRect(CRect{0, 0, w, h});
    }
    void Draw(double span, int first, int last, int cursor = kNoCursor) {
        area.DrawSpectrum(&window, 1024, span, BinRange{first, last}, cursor, kTop);
    }
    // Adds up the per-row matches, giving the number of pixels of that colour anywhere in the
    // window.
    int CountOf(COLORREF colour) const {
        int count = 0;
        for (int y = 0; y < h; ++y)
            count += static_cast<int>(window.Find(y, colour).size());
        return count;
    }
};

// In the full range the lines are symmetric about x = 500 (27 and 973 are each 473 away): the wide
// span gives 25 lines about 39.4 pixels apart and the narrow one 7 lines about 157.7 apart. A
// single bin at the edge gets no line at all.
TEST(PlotSpectrum, GridLinesFollowTheSpanAndRange) {
    struct Case {
        const char* name;
        double span;
        int first, last;
        std::vector<int> wantX;
    } const cases[] = {
        {"wide, full range", kWide, 0, 1023, {27,  66,  106, 145, 185, 224, 263, 303, 342,
                                              382, 421, 461, 500, 539, 579, 618, 658, 697,
                                              737, 776, 815, 855, 894, 934, 973}},
        {"narrow, full range", kNarrow, 0, 1023, {27, 185, 342, 500, 658, 815, 973}},
        {"wide, zoomed", kWide, 502, 522, {500}},
        {"narrow, zoomed", kNarrow, 502, 522, {500}},
        {"single bin at the edge", kWide, 1023, 1023, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spectrum view(1000, 200, TestBlock()); // zero rings: no trace, no peaks
        view.Draw(c.span, c.first, c.last);
        // Row 3 lies above the label boxes at the bottom, so in that row only the vertical lines
        // carry the grid colour, listed left to right.
        EXPECT_EQ(view.window.Find(3, kGrid), c.wantX);
        // The lines run the full height; the bottom line spans the width.
        for (int x : c.wantX) {
            EXPECT_EQ(view.window.GetPixel(x, 0), kGrid);
            EXPECT_EQ(view.window.GetPixel(x, 199), kGrid);
            // Each label's box hangs from 20 pixels above the bottom, right of
            // its line.
            EXPECT_EQ(view.window.GetPixel(x, 180), kTextBackground);
        }
        EXPECT_EQ(view.window.Find(199, kGrid).size(), 1000u);
        // With no trace, every pixel of row 3 that is not a line is the background.
        EXPECT_EQ(view.window.Find(3, kSpectrumGround).size(), 1000 - c.wantX.size());
    }
}

TEST(PlotSpectrum, TraceHasOnePointPerBinButTheLast) {
    // Strong noise keeps every level of the range well inside the view.
    Spectrum view(1000, 150, TestBlock().AddNoise(100.0));
    view.Draw(kWide, 502, 522);
    std::vector<int> whiteColumns;
    for (int x = 0; x < 1000; ++x)
        for (int y = 0; y < 150; ++y)
            if (view.window.GetPixel(x, y) == kTrace) {
                // Only the first trace pixel of each column counts, so every column appears at
                // most once.
                whiteColumns.push_back(x);
                break;
            }
    ASSERT_FALSE(whiteColumns.empty());
    EXPECT_EQ(whiteColumns.front(), 0); // rises from the bottom-left corner
    // 20 points 50 pixels apart: the last at x = 950, one bin short of the edge.
    EXPECT_GE(whiteColumns.back(), 949);
    EXPECT_LE(whiteColumns.back(), 950);
}

TEST(PlotSpectrum, StrongestPeakIsListedAndBoxed) {
    struct Case {
        const char* name;
        int tone;
        int wantBin;
        const char* wantRow;
        // The peak bin is 512 plus the tone's offset, so 612 maps to trunc(612000 / 1023) = 598
        // and 412 maps to 402.
        int boxX; // trunc(bin * 1000 / 1023)
    } const cases[] = {
        {"100 bins above", 100, 612, "0: +24.79553kHz", 598},
        {"100 bins below", -100, 412, "0: -24.79553kHz", 402},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spectrum view(1000, 150, TestBlock().AddTone(c.tone));
        std::vector<double> levels(1024);
        // The levels are computed apart from drawing, which checks that FindPeaks ranks the tone's
        // bin first before the picture is checked.
        view.area.ComputeLevels(1024, levels.data());
        int peaks[CPlotArea::PEAK_COUNT];
        CPlotArea::FindPeaks(levels.data(), 1024, peaks);
        ASSERT_EQ(peaks[0], c.wantBin);
        EXPECT_EQ(FormatPeakRow(0, BinToKHz(peaks[0], kWide)), c.wantRow);

        view.Draw(kWide, 0, 1023);
        EXPECT_EQ(view.window.GetPixel(20, 0), kTextBackground); // row 0's box
        // With H = 150 one pixel is one dB: 51.42 dB is 51 pixels up.
        const int x = c.boxX, y = 150 - 51;
        // The frame's sides run from 5 pixels before the peak to 4 pixels after it, ten pixels
        // each.
        for (int d = -5; d <= 4; ++d) {
            EXPECT_EQ(view.window.GetPixel(x - 5, y + d), kPeakBox) << d;
            EXPECT_EQ(view.window.GetPixel(x + 4, y + d), kPeakBox) << d;
            EXPECT_EQ(view.window.GetPixel(x + d, y - 5), kPeakBox) << d;
            EXPECT_EQ(view.window.GetPixel(x + d, y + 4), kPeakBox) << d;
        }
        EXPECT_NE(view.window.GetPixel(x, y - 4), kPeakBox);         // a frame, not a fill
        EXPECT_EQ(view.window.GetPixel(x, y - 22), kTextBackground); // its number
    }
}

TEST(PlotSpectrum, PeakOutsideTheRangeIsListedWithoutABox) {
    // The tone's bin, 612, lies beyond the drawn range 0..500, so its row stays in the list but no
    // box is drawn.
    Spectrum view(600, 150, TestBlock().AddTone(100));
    view.Draw(kWide, 0, 500);
    EXPECT_EQ(view.window.GetPixel(20, 0), kTextBackground);
    EXPECT_EQ(view.CountOf(kPeakBox), 0);
}

TEST(PlotSpectrum, RowsFollowTheNumberOfPeaks) {
    struct Case {
        const char* name;
        TestBlock block;
        int wantRows;
    } const cases[] = {
        {"no block yet", TestBlock(), 0},
        {"three tones and more", TestBlock().AddTone(-300).AddTone(10, 0.5).AddTone(200, 0.25), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spectrum view(800, 300, c.block);
        view.Draw(kWide, 0, 1023);
        // Rows stand 18 pixels apart at x = 20. Three tones fill rows 0 to 2, and row 3, at y =
        // 54, must stay ground.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(view.window.GetPixel(20, 18 * k),
                      k < c.wantRows ? kTextBackground : kSpectrumGround)
                << "row " << k;
    }
    Spectrum empty(800, 300, TestBlock());
    empty.Draw(kWide, 0, 1023);
    EXPECT_EQ(empty.CountOf(kPeakBox), 0);
    EXPECT_EQ(empty.CountOf(kTrace), 0); // every level is minus infinity
}

TEST(PlotSpectrum, CursorSpansTheHeightAndIsClippedOutside) {
    Spectrum view(300, 80, TestBlock());
    view.Draw(kWide, 0, 1023, 123);
    for (int y = 0; y < 80; ++y)
        ASSERT_EQ(view.window.GetPixel(123, y), kCursor) << y;
    // A cursor of 300 is one past the last column. Each draw repaints the whole view, so after
    // these draws the column 123 cursor is gone too, and the count must be zero.
    for (int cursor : {-5, 300, 100000})
        view.Draw(kWide, 0, 1023, cursor);
    EXPECT_EQ(view.CountOf(kCursor), 0);
}

TEST(PlotSpectrum, CopiesIntoItsRectangleOnly) {
    CPlotArea area;
    LoadBlock(area, TestBlock().AddTone(40));
    area.SetRect(CRect{30, 10, 130, 60});
    TestCanvas window(160, 80);
    // The cursor is counted from the rectangle's left edge, so cursor 50 lands at x = 80. Pixel
    // (30, 59) is the bottom grid line's first pixel.
    area.DrawSpectrum(&window, 1024, kWide, BinRange{0, 1023}, 50, kTop);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 160; ++x) {
            const bool inside = x >= 30 && x < 130 && y >= 10 && y < 60;
            ASSERT_EQ(window.GetPixel(x, y) != kUntouched, inside) << x << "," << y;
        }
    EXPECT_EQ(window.GetPixel(80, 10), kCursor);
    EXPECT_EQ(window.GetPixel(30, 59), kGrid);
}

// Single bins, ranges outside the bins, inverted ranges, empty and huge
// rectangles: each draws what it can, and nothing converts an infinite or
// undefined position or reads outside the levels (sanitizer build).
TEST(PlotSpectrum, DegenerateRangesAndRectanglesAreSafe) {
    const TestBlock block = TestBlock().AddTone(0).AddTone(-200, 0.1);
    const std::pair<int, int> ranges[] = {{0, 0},      {1023, 1023}, {512, 512},  {700, 300},
                                          {-40, 2000}, {-9, -3},     {5000, 6000}};
    for (auto [first, last] : ranges) {
        SCOPED_TRACE(testing::Message() << first << ".." << last);
        Spectrum view(200, 100, block);
        // The cursor at column 7 and the peak list's first row must survive every range, including
        // inverted ranges and ranges outside the bins.
        view.Draw(kWide, first, last, 7);
        EXPECT_EQ(view.window.GetPixel(7, 50), kCursor);
        EXPECT_EQ(view.window.GetPixel(20, 0), kTextBackground); // the list stays
    }
    // These are an empty rectangle, an inverted one (right and bottom before left and top), a
    // single pixel, and one far wider than the 20 x 20 canvas.
    const CRect rects[] = {{0, 0, 0, 0}, {50, 50, 10, 10}, {0, 0, 1, 1}, {0, 0, 8000, 3}};
    for (const CRect& rect : rects) {
        CPlotArea area;
        LoadBlock(area, block);
        area.SetRect(rect);
        TestCanvas window(20, 20);
        area.DrawSpectrum(&window, 1024, kWide, BinRange{0, 1023}, 0, kTop);
        area.DrawSpectrum(&window, 1024, kNarrow, BinRange{512, 512}, 0,
                          0.0); // top 0: infinite heights
        // Nothing lands outside the rectangle.
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                // For the inverted rectangle this condition holds at every pixel, so nothing may
                // be drawn. For the 8000-wide one, only rows 0 to 2 may change.
                if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) {
                    ASSERT_EQ(window.GetPixel(x, y), kUntouched) << x << "," << y;
                }
            }
        }
    }
}

} // namespace
