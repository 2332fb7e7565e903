// The drawing operations the views lean on, at full-HD sizes.
#include "gdi/dc.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// 540 rows, the height of one view: the spectrum and scope benchmarks draw on surfaces this tall,
// and the waterfall draws each row twice, at row and at row + kHalf.
constexpr int kHalf = kHeight / 2;

void FillFullScreen(benchmark::State& state) {
    CSurfaceDC dc(kWidth, kHeight);
    CBrush brush;
    brush.CreateSolidBrush(RGB(10, 10, 10));
    const CRect all{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        // ClobberMemory after each fill keeps the compiler from dropping the writes to the surface
        // as unused.
        dc.FillRect(&all, &brush);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FillFullScreen);

// The spectrum's grid and cursor: full-height vertical lines.
void VerticalLine(benchmark::State& state) {
    CSurfaceDC dc(kWidth, kHalf);
    int x = 0;
    for (auto _ : state) {
        dc.MoveTo(x, 0);
        dc.LineTo(x, kHalf);
        // Stepping 77 columns modulo 1920 puts successive lines on different columns, e.g. 0, 77,
        // …, 1848, then 1925 % 1920 = 5.
        x = (x + 77) % kWidth;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(VerticalLine);

// One waterfall line: per column a new pen and two one-row lines.
void WaterfallLine(benchmark::State& state) {
    CSurfaceDC dc(kWidth, kHeight);
    constexpr int kColumns = 1023;
    // About 1.877 pixels per column, so column j spans x from (int)(j * 1.877) to (int)((j + 1) *
    // 1.877); for j = 1 that is 1 to 3.
    const double scale = static_cast<double>(kWidth) / kColumns;
    int row = 1;
    for (auto _ : state) {
        for (int j = 0; j < kColumns; ++j) {
            const int x0 = static_cast<int>(j * scale);
            const int x1 = static_cast<int>((j + 1) * scale);
            // A new pen for every column is part of what is measured; its red part, j & 0xFF,
            // repeats every 256 columns.
            CPen pen;
            pen.CreatePen(PS_SOLID, 1, RGB(j & 0xFF, 0, 0));
            CPen* old = dc.SelectObject(&pen);
            dc.MoveTo(x0, row);
            dc.LineTo(x1, row);
            dc.MoveTo(x0, row + kHalf);
            dc.LineTo(x1, row + kHalf);
            // The previous pen goes back into the DC before this pen is destroyed at the end of
            // the iteration, so the DC never keeps a deleted pen selected.
            dc.SelectObject(old);
        }
        // The row runs 1, 2, …, 540 and then wraps: 540 % 540 + 1 = 1.
        row = row % kHalf + 1;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WaterfallLine);

// The I/Q scope: 1024 dots of 2 x 2 pixels.
void ScopeDots(benchmark::State& state) {
    // The scope surface is a 270-pixel square.
    constexpr int kSide = kHeight / 4;
    CSurfaceDC dc(kSide, kSide);
    int xs[1024];
    int ys[1024];
    for (int k = 0; k < 1024; ++k) {
        // The dots lie within 100 pixels of the centre (135, 135), so all of them fall inside the
        // square.
        xs[k] = kSide / 2 + static_cast<int>(100 * std::cos(k * 0.1));
        ys[k] = kSide / 2 - static_cast<int>(100 * std::sin(k * 0.37));
    }
    for (auto _ : state) {
        for (int k = 0; k < 1024; ++k) {
            // A bounding box from x - 1 to x + 1 gives a 2 x 2 dot.
            dc.Ellipse(xs[k] - 1, ys[k] - 1, xs[k] + 1, ys[k] + 1);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ScopeDots);

void BlitHalfScreen(benchmark::State& state) {
    CSurfaceDC source(kWidth, kHeight);
    CSurfaceDC target(kWidth, kHeight);
    for (auto _ : state) {
        // Copies source rows 123 to 662 into the bottom half of the target, 1920 x 540 pixels a
        // call.
        target.BitBlt(0, kHalf, kWidth, kHalf, &source, 0, 123, SRCCOPY);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BlitHalfScreen);

// About as much text as one spectrum paint prints.
void ThirtyLabels(benchmark::State& state) {
    CSurfaceDC dc(kWidth, kHalf);
    dc.SetTextColor(RGB(200, 200, 200));
    dc.SetBkColor(RGB(0, 0, 0));
    char text[32];
    for (auto _ : state) {
        // 27 axis labels from -130k to +130k, 70 pixels apart, plus the 3 readouts below, make the
        // thirty labels.
        for (int i = 0; i < 27; ++i) {
            std::snprintf(text, sizeof text, "%dk", -130 + 10 * i);
            dc.TextOut(40 + 70 * i, kHalf - 20, text);
        }
        for (int k = 0; k < 3; ++k) {
            std::snprintf(text, sizeof text, "%d:%+10.5fkHz", k, 24.79553 * (k + 1));
            dc.TextOut(20, 18 * k, text);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ThirtyLabels);

// A spectrum-like paint of the top half of a full-HD window: ground, grid
// with labels, a 1023-segment trace, peak rows and boxes, cursor, one copy.
void SpectrumLikePaint(benchmark::State& state) {
    CBitmap window;
    // This bitmap stands for the window. Each iteration builds a paint DC, an offscreen bitmap and
    // a compatible DC from it, so their creation is timed along with the drawing.
    window.CreateCompatibleBitmap(nullptr, kWidth, kHeight);
    int heights[1024];
    for (int j = 0; j < 1024; ++j) {
        // Heights range from 540 - 0.5 * 540 = 270 to 540 - 0.1 * 540 = 486.
        heights[j] = kHalf - static_cast<int>(kHalf * (0.3 + 0.2 * std::sin(j * 0.05)));
    }
    for (auto _ : state) {
        CPaintDC paint(window);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&paint, kWidth, kHalf);
        CDC surface;
        surface.CreateCompatibleDC(&paint);
        CBitmap* oldBitmap = surface.SelectObject(&bitmap);
        CBrush ground;
        ground.CreateSolidBrush(RGB(10, 10, 10));
        CBrush box;
        box.CreateSolidBrush(RGB(222, 222, 222));
        const CRect all{0, 0, kWidth, kHalf};
        surface.FillRect(&all, &ground);
        CPen grid;
        grid.CreatePen(PS_SOLID, 1, RGB(100, 100, 100));
        // The old bitmap and pen are kept so that both can be selected back before DeleteDC
        // releases the surface.
        CPen* oldPen = surface.SelectObject(&grid);
        surface.MoveTo(0, kHalf - 1);
        surface.LineTo(kWidth, kHalf - 1);
        surface.SetBkColor(RGB(0, 0, 0));
        surface.SetTextColor(RGB(200, 200, 200));
        char text[32];
        for (int i = 0; i < 25; ++i) {
            const int x = 27 + 77 * i;
            surface.MoveTo(x, 0);
            surface.LineTo(x, kHalf);
            std::snprintf(text, sizeof text, "%dk", -120 + 10 * i);
            surface.TextOut(x, kHalf - 20, text);
        }
        CPen trace;
        trace.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        surface.SelectObject(&trace);
        const double scale = static_cast<double>(kWidth) / 1023;
        // The trace starts at the bottom-left corner (0, 540), so its first segment rises to the
        // first level.
        CPoint previous{0, kHalf};
        for (int i = 0; i < 1023; ++i) {
            const CPoint point{static_cast<int>(i * scale), heights[i]};
            surface.MoveTo(previous.x, previous.y);
            surface.LineTo(point.x, point.y);
            previous = point;
        }
        for (int k = 0; k < 3; ++k) {
            std::snprintf(text, sizeof text, "%d:%+10.5fkHz", k, 24.79553 * (k + 1));
            surface.TextOut(20, 18 * k, text);
            const int x = 400 + 300 * k;
            // Boxes sit at x = 400, 700 and 1000, each 10 pixels square around the trace height at
            // that x.
            const CRect frame{x - 5, heights[x] - 5, x + 5, heights[x] + 5};
            surface.FrameRect(&frame, &box);
            std::snprintf(text, sizeof text, "%d", k);
            surface.TextOut(x, heights[x] - 22, text);
        }
        CPen cursor;
        cursor.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        surface.SelectObject(&cursor);
        surface.MoveTo(960, 0);
        surface.LineTo(960, kHalf);
        // The single copy puts the finished half-screen 40 pixels down in the window.
        paint.BitBlt(0, 40, kWidth, kHalf, &surface, 0, 0, SRCCOPY);
        surface.SelectObject(oldPen);
        surface.SelectObject(oldBitmap);
        surface.DeleteDC();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(SpectrumLikePaint)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
