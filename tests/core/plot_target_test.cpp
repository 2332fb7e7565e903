// The views draw straight into their target, a window's picture. What one
// drawing leaves on the target, or in its context, must never show in the
// next; and a target clipped to the part of the window being painted gets
// exactly the unclipped picture there and nothing anywhere else.
#include "plot/plotarea.h"
#include "plot_blocks.h"
#include "plot_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kWide = 253.90625;
constexpr double kTop = 150.0;

struct ViewState {
    int w, h;
    int first, last, cursor; // the spectrum's range and cursor
    double gain;             // the scope's gain
};

using DrawView = std::function<void(CPlotArea&, CDC*, const ViewState&)>;

void DrawSpectrumView(CPlotArea& area, CDC* dc, const ViewState& s) {
    area.SetRect(CRect{3, 2, 3 + s.w, 2 + s.h});
    area.DrawSpectrum(dc, 1024, kWide, BinRange{s.first, s.last}, s.cursor, kTop);
}

void DrawScopeView(CPlotArea& area, CDC* dc, const ViewState& s) {
    area.SetRect(CRect{3, 2, 3 + s.w, 2 + s.h});
    area.DrawScope(dc, s.gain, s.gain);
}

std::vector<COLORREF> Picture(const TestCanvas& canvas, int w, int h) {
    std::vector<COLORREF> picture;
    for (int y = 0; y < h; ++y) {
        const std::vector<COLORREF> row = canvas.Row(y);
        picture.insert(picture.end(), row.begin(), row.begin() + w);
    }
    return picture;
}

TEST(PlotTarget, LastDrawingIsThatOfAFreshView) {
    const TestBlock block = TestBlock().AddTone(100, 1000.0).AddTone(-37, 300.0).AddNoise(10.0);
    constexpr int kCanvasW = 320;
    constexpr int kCanvasH = 240;
    struct Case {
        const char* name;
        std::vector<ViewState> states;
    };
    const Case cases[] = {
        {"same size, other zoom, cursor and gain",
         {{200, 150, 0, 1023, 40, 1.0}, {200, 150, 480, 560, 120, 8.0}}},
        {"zoomed in, then out: no trace or box of the zoom is left",
         {{200, 150, 600, 620, 10, 64.0}, {200, 150, 0, 1023, -1, 1.0}}},
        {"shrunk", {{300, 200, 0, 1023, 250, 2.0}, {120, 90, 0, 1023, 100, 2.0}}},
        {"grown", {{120, 90, 0, 1023, 100, 2.0}, {300, 200, 0, 1023, 250, 0.5}}},
        {"from nothing",
         {{0, 0, 0, 1023, 5, 1.0}, {-4, 10, 0, 1023, 5, 1.0}, {160, 120, 0, 1023, 5, 1.0}}},
        {"to a single row and column", {{200, 150, 0, 1023, 5, 1.0}, {1, 1, 0, 1023, 0, 1.0}}},
    };
    // Each case draws a sequence of states into one plot area and compares
    // the last picture with that of a new plot area drawing only the last
    // state.
    const std::pair<const char*, DrawView> views[] = {{"spectrum", DrawSpectrumView},
                                                      {"scope", DrawScopeView}};
    for (const auto& [viewName, draw] : views) {
        for (const Case& c : cases) {
            CPlotArea kept;
            LoadBlock(kept, block);
            TestCanvas keptWindow(kCanvasW, kCanvasH);
            for (const ViewState& state : c.states)
                draw(kept, &keptWindow, state);

            CPlotArea fresh;
            LoadBlock(fresh, block);
            TestCanvas freshWindow(kCanvasW, kCanvasH);
            const ViewState& last = c.states.back();
            draw(fresh, &freshWindow, last);

            // Only the last rectangle is compared: earlier, larger drawings
            // leave their pictures around it on the window, as they should.
            TestCanvas keptLast(kCanvasW, kCanvasH);
            TestCanvas freshLast(kCanvasW, kCanvasH);
            const int w = std::max(last.w, 0);
            const int h = std::max(last.h, 0);
            keptLast.BitBlt(0, 0, w, h, &keptWindow, 3, 2, SRCCOPY);
            freshLast.BitBlt(0, 0, w, h, &freshWindow, 3, 2, SRCCOPY);
            EXPECT_EQ(Picture(keptLast, w, h), Picture(freshLast, w, h))
                << viewName << ": " << c.name;
        }
    }
}

// One view drawn onto a target: the same calls for the plain and the
// clipped target, each with a plot area of its own holding the same history.
struct ClippedView {
    const char* name;
    std::function<void(CPlotArea&, CDC*, const CRect&, const ViewScale&)> draw;
};

const ClippedView kClippedViews[] = {
    {"spectrum",
     [](CPlotArea& area, CDC* dc, const CRect& rect, const ViewScale& scale) {
         area.SetRect(rect);
         area.DrawSpectrum(dc, 1024, kWide, BinRange{380, 700}, 45, kTop, scale);
     }},
    {"scope",
     [](CPlotArea& area, CDC* dc, const CRect& rect, const ViewScale& scale) {
         area.SetRect(rect);
         area.DrawScope(dc, 3.0, 2.0, scale);
     }},
    {"waterfall",
     [](CPlotArea& area, CDC* dc, const CRect& rect, const ViewScale& scale) {
         // Three lines of different spectra, the picture scrolled by each.
         area.Resize(dc, rect);
         for (const int tone : {120, -40, 7}) {
             TestBlock().AddTone(tone, 500.0).AddNoise(5.0, 3).PushInto(area);
             area.DrawWaterfall(dc, 1024, BinRange{256, 768}, scale);
         }
     }},
};

TEST(PlotTarget, ClippedTargetGetsTheUnclippedPictureInsideTheClipOnly) {
    constexpr int kW = 160;
    constexpr int kH = 120;
    const CRect view{20, 15, 140, 105};
    struct Case {
        const char* name;
        std::vector<CRect> clip; // device pixels
        CPoint origin;           // the target's
        double scale;
    } const cases[] = {
        {"inside the view", {{40, 30, 90, 70}}, {0, 0}, 1.0},
        {"across the view's top-left corner", {{0, 0, 60, 40}}, {0, 0}, 1.0},
        {"across the view's and the target's edges", {{100, 80, 170, 130}}, {0, 0}, 1.0},
        {"a disjoint pair", {{25, 20, 50, 35}, {90, 60, 135, 100}}, {0, 0}, 1.0},
        {"one in the view, one beside it", {{0, 0, 15, 120}, {60, 50, 80, 60}}, {0, 0}, 1.0},
        {"an overlapping pair", {{30, 20, 100, 60}, {70, 40, 150, 110}}, {0, 0}, 1.0},
        {"outside the view only", {{0, 0, 160, 12}, {142, 0, 160, 120}}, {0, 0}, 1.0},
        {"the whole target", {{0, 0, kW, kH}}, {0, 0}, 1.0},
        {"the empty list", {}, {0, 0}, 1.0},
        {"a disjoint pair, the target's origin moved",
         {{25, 20, 50, 35}, {90, 60, 135, 100}},
         {9, -6},
         1.0},
        {"a pair across the view's edges, at a scale of 2",
         {{10, 10, 70, 50}, {120, 95, 160, 120}},
         {0, 0},
         2.0},
    };
    const TestBlock block = TestBlock().AddTone(100, 1000.0).AddTone(-37, 300.0).AddNoise(10.0);
    for (const ClippedView& v : kClippedViews) {
        for (const Case& c : cases) {
            const ViewScale scale = ViewScale::ForRatio(c.scale);
            const CRect moved{view.left + c.origin.x, view.top + c.origin.y,
                              view.right + c.origin.x, view.bottom + c.origin.y};
            CPlotArea plainArea;
            LoadBlock(plainArea, block);
            TestCanvas plain(kW, kH);
            v.draw(plainArea, &plain, moved, scale);

            CPlotArea clippedArea;
            LoadBlock(clippedArea, block);
            TestCanvas clipped(kW, kH);
            clipped.SetViewportOrg(c.origin.x, c.origin.y);
            clipped.SelectClipRects(c.clip);
            v.draw(clippedArea, &clipped, view, scale);
            clipped.SetViewportOrg(0, 0);
            clipped.RemoveClip();

            bool differs = false;
            for (int y = 0; y < kH && !differs; ++y) {
                const std::vector<COLORREF> got = clipped.Row(y);
                const std::vector<COLORREF> drawn = plain.Row(y);
                for (int x = 0; x < kW && !differs; ++x) {
                    const CPoint p{x, y};
                    const bool inside = moved.PtInRect(p) &&
                                        std::any_of(c.clip.begin(), c.clip.end(),
                                                    [&](const CRect& r) { return r.PtInRect(p); });
                    // The plain drawing covers its whole view, or the
                    // comparison would prove nothing there.
                    ASSERT_TRUE(!moved.PtInRect(p) || drawn[x] != kUntouched)
                        << v.name << ", " << c.name << ": pixel " << x << ", " << y;
                    const COLORREF want = inside ? drawn[x] : kUntouched;
                    differs = got[x] != want;
                    EXPECT_EQ(got[x], want) << v.name << ", " << c.name << ": pixel " << x << ", "
                                            << y << (inside ? " inside" : " outside");
                }
            }
        }
    }
}

} // namespace
