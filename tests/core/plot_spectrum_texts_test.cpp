// The spectrum's texts never overlap: across window sizes, scales, level
// ranges and zooms, with every overlay text on, each text the overlay adds
// stands inside the view, off the scope, and clear of every other text.
#include "link/wireformat.h"
#include "plot/colours.h"
#include "plot/labels.h"
#include "plot/plotarea.h"
#include "plot/plotlayout.h"
#include "plot/spectrumoverlay.h"
#include "plot/textplaces.h"
#include "plot/viewoptions.h"
#include "plot_blocks.h"
#include "plot_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr double kWide = SPAN_WIDE_KHZ;

// The demo signal's averaged levels, as the window shows them: a floor of
// 17 dB and the peak list's three peaks at bins 612, 475 and 762, with a
// weaker tone at 692.
std::vector<double> DemoLevels() {
    std::vector<double> levels(1024);
    for (int i = 0; i < 1024; ++i)
        levels[i] = 17.0 + (i % 7) * 0.3;
    levels[612] = 81.0;
    levels[475] = 69.5;
    levels[762] = 57.4;
    levels[692] = 45.0;
    return levels;
}

bool SpectrumsOwn(SpectrumTextKind kind) {
    return kind == SpectrumTextKind::GridLabel || kind == SpectrumTextKind::PeakRow ||
           kind == SpectrumTextKind::PeakNumber;
}

CRect Grown(const CRect& box) {
    return CRect{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
}

int Count(const std::vector<SpectrumText>& texts, SpectrumTextKind kind) {
    return static_cast<int>(std::count_if(
        texts.begin(), texts.end(), [kind](const SpectrumText& t) { return t.kind == kind; }));
}

// The spectrum of a window of client size w x h at `ratio`, laid out as the
// window lays it out, drawn with the overlay's texts all on.
struct Case {
    const char* what;
    int w, h;
    double ratio;
    LevelRange range;
    BinRange bins;
    bool centre;
};

struct Drawn {
    std::vector<SpectrumText> texts;
    CRect view;
    CRect covered;
    SpectrumOverlay overlay;
};

Drawn DrawCase(const Case& c, const std::vector<double>& levels, TestCanvas& window) {
    const ViewScale scale = ViewScale::ForRatio(c.ratio);
    const PlotLayout layout = ComputePlotLayout(CRect{0, 0, c.w, c.h}, scale);
    CPlotArea area;
    area.SetLength(1024);
    area.SetRect(layout.spectrum);
    Drawn drawn;
    SpectrumOverlay& overlay = drawn.overlay;
    overlay.levels = &levels;
    overlay.range = c.range;
    overlay.snr = true;
    overlay.markers = Markers{612, 475};
    if (c.centre)
        overlay.centreHz = 433.92e6;
    ViewOptions options;
    options.average = 64;
    options.snr = true;
    options.range = c.range;
    overlay.optionsLine = FormatOptionsLine(options);
    overlay.optionsRight = layout.scope.left - layout.spectrum.left;
    overlay.coverBottom = layout.scope.bottom - layout.spectrum.top;
    area.DrawSpectrum(&window, 1024, kWide, c.bins, -100, overlay, scale, &drawn.texts);
    drawn.view = CRect{0, 0, layout.spectrum.Width(), layout.spectrum.Height()};
    drawn.covered = spectrumoverlay::Covered(overlay, drawn.view.Width());
    return drawn;
}

// The window's start size (468 x 478 at a scale of 1), a small window, the
// start size at a scale of 2, the range 150:300 that puts every level under
// the bottom edge, a zoom that spreads the peaks (and with them the peaks'
// numbers and the markers' letters) over the view, and absolute frequencies.
const Case kCases[] = {
    {"start size", 468, 478, 1.0, {}, {0, 1023}, false},
    {"small window", 330, 300, 1.0, {}, {0, 1023}, false},
    {"start size at scale 2", 936, 956, 2.0, {}, {0, 1023}, false},
    {"range 150:300", 468, 478, 1.0, {150, 300}, {0, 1023}, false},
    {"range 150:300 at scale 2", 936, 956, 2.0, {150, 300}, {0, 1023}, false},
    {"markers at the peaks, zoomed", 468, 478, 1.0, {}, {450, 640}, false},
    {"peaks high in a range of 20:90", 468, 478, 1.0, {20, 90}, {0, 1023}, false},
    {"absolute frequencies", 468, 478, 1.0, {}, {0, 1023}, true},
    {"large window", 1400, 900, 1.0, {}, {0, 1023}, false},
    {"tiny window", 200, 180, 1.0, {}, {0, 1023}, false},
};

TEST(PlotSpectrumTexts, TheOverlaysTextsOverlapNothingAndStayInTheView) {
    const std::vector<double> levels = DemoLevels();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TestCanvas window(c.w, c.h);
        const Drawn drawn = DrawCase(c, levels, window);
        const std::vector<SpectrumText>& texts = drawn.texts;
        // The peak list always stays.
        EXPECT_EQ(Count(texts, SpectrumTextKind::PeakRow), CPlotArea::LISTED_PEAKS);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (SpectrumsOwn(texts[i].kind))
                continue;
            const CRect& box = texts[i].box;
            SCOPED_TRACE(texts[i].text);
            EXPECT_GE(box.left, 0);
            EXPECT_GE(box.top, 0);
            EXPECT_LE(box.right, drawn.view.right);
            EXPECT_LE(box.bottom, drawn.view.bottom);
            EXPECT_FALSE(BoxesOverlap(box, drawn.covered));
            // Apart from every other text, not even touching it.
            for (std::size_t j = 0; j < texts.size(); ++j) {
                if (j != i) {
                    EXPECT_FALSE(BoxesOverlap(Grown(box), texts[j].box)) << texts[j].text;
                }
            }
        }
    }
}

TEST(PlotSpectrumTexts, WhatIsKeptAndWhere) {
    const std::vector<double> levels = DemoLevels();
    const auto draw = [&levels](const Case& c) {
        TestCanvas window(c.w, c.h);
        return DrawCase(c, levels, window);
    };
    const auto rows = [](const Drawn& drawn) {
        std::vector<std::string> texts;
        for (const SpectrumText& t : drawn.texts)
            if (t.kind == SpectrumTextKind::Row)
                texts.push_back(t.text);
        return texts;
    };
    const auto find = [](const Drawn& drawn, SpectrumTextKind kind) {
        const auto at = std::find_if(drawn.texts.begin(), drawn.texts.end(),
                                     [kind](const SpectrumText& t) { return t.kind == kind; });
        return at == drawn.texts.end() ? nullptr : &*at;
    };
    const std::vector<std::string> all = {"floor 17.9 dB",
                                          "0:  81.0 dB SNR  63.1 dB",
                                          "1:  69.5 dB SNR  51.6 dB",
                                          "2:  57.4 dB SNR  39.5 dB",
                                          "A: +24.79553kHz 81.0 dB",
                                          "B:  -9.17435kHz 69.5 dB",
                                          "B−A: -33.96988kHz -11.5 dB"};

    // At the start size the last row would touch the grid's labels and is
    // left out; the options line keeps its corner.
    const Drawn start = draw(kCases[0]);
    EXPECT_EQ(rows(start), std::vector<std::string>(all.begin(), all.end() - 1));
    const SpectrumText* line = find(start, SpectrumTextKind::OptionsLine);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->box.top, 0);
    EXPECT_EQ(line->box.right, start.overlay.optionsRight - ViewScale().peakListLeft);
    // Marker A's letter would cover peak 0's number: it stands left of its
    // mark, its right edge a pixel short of the mark's left arm.
    const SpectrumText* letter = find(start, SpectrumTextKind::MarkerLetter);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->text, "A");
    const int x = static_cast<int>(612 * (468.0 / 1023));
    EXPECT_EQ(letter->box.right, x - ViewScale().peakBoxHalf - ViewScale().lineWidth);
    EXPECT_EQ(Count(start.texts, SpectrumTextKind::MarkerLetter), 2);

    // At twice the scale everything fits.
    EXPECT_EQ(rows(draw(kCases[2])), all);

    // With the range 150:300 the options line is too long for its corner,
    // where it would touch the peak list's first row: it goes under the
    // scope. No peak's number is in sight, so the rows are the top ones.
    for (const Case& c : {kCases[3], kCases[4]}) {
        SCOPED_TRACE(c.what);
        const Drawn ranged = draw(c);
        line = find(ranged, SpectrumTextKind::OptionsLine);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text, "avg 64 · snr · 150:300 dB");
        EXPECT_EQ(line->box.top, ranged.overlay.coverBottom);
        EXPECT_EQ(line->box.right, ranged.view.right - ViewScale::ForRatio(c.ratio).peakListLeft);
        for (const SpectrumText& t : ranged.texts) {
            if (t.kind == SpectrumTextKind::PeakNumber) {
                EXPECT_GE(t.box.top, ranged.view.bottom);
            }
        }
        const std::vector<std::string> kept = rows(ranged);
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), all.begin()));
    }

    // In a window too small for any row, only the spectrum's own texts and
    // what fits of the overlay's remain.
    const Drawn tiny = draw(kCases[9]);
    EXPECT_LT(rows(tiny).size(), all.size());
    const std::vector<std::string> kept = rows(tiny);
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), all.begin()));
}

TEST(PlotSpectrumTexts, ThePlainPictureIsUnchanged) {
    // Asking for the texts drawn changes no pixel, and with nothing of the
    // overlay on they are the spectrum's own: the grid's labels, the peak
    // list and the numbers of the peaks in range.
    const TestBlock block = TestBlock().AddTone(100).AddTone(-37, 0.3).AddNoise(0.01);
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const ViewScale scale = ViewScale::ForRatio(ratio);
        const int w = 468 * static_cast<int>(ratio);
        const int h = 200 * static_cast<int>(ratio);
        TestCanvas plain(w, h);
        TestCanvas asked(w, h);
        CPlotArea area;
        LoadBlock(area, block);
        area.SetRect(CRect{0, 0, w, h});
        area.DrawSpectrum(&plain, 1024, kWide, BinRange{0, 1023}, 300, SPECTRUM_TOP_DB, scale);
        std::vector<SpectrumText> texts;
        area.DrawSpectrum(&asked, 1024, kWide, BinRange{0, 1023}, 300, SpectrumOverlay(), scale,
                          &texts);
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(plain.Row(y), asked.Row(y)) << y;
        EXPECT_EQ(Count(texts, SpectrumTextKind::GridLabel), 25);
        EXPECT_EQ(Count(texts, SpectrumTextKind::PeakRow), 3);
        EXPECT_EQ(Count(texts, SpectrumTextKind::PeakNumber), 3);
        EXPECT_EQ(static_cast<int>(texts.size()), 31);
        // The peak list's rows stand on their opaque boxes in the picture.
        for (const SpectrumText& t : texts) {
            if (t.kind == SpectrumTextKind::PeakRow) {
                EXPECT_EQ(plain.GetPixel(t.box.left, t.box.bottom - 1), plotcolour::kTextBackground)
                    << t.text;
            }
        }
    }
}

} // namespace
