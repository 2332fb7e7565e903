// The views draw straight into their target: clipped to their rectangle and
// what one drawing leaves on it, or in its context, must never show in the
// next. Each case draws a sequence of states into one plot area and compares
// the last picture with that of a new plot area drawing only the last state.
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
    area.DrawSpectrum(dc, 1024, kWide, s.first, s.last, s.cursor, kTop);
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

TEST(PlotScratch, LastDrawingIsThatOfAFreshView) {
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

} // namespace
