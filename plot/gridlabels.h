#pragma once
// The spectrum's frequency grid: a line every 10 kHz of offset within the
// shown range, each with its label beside it. Offsets' labels stand at
// every line; absolute frequencies are longer, so a label that would run
// into the one before it, or past the view's right edge, is left out, its
// line still drawn.
#include <optional>
#include <string>
#include <vector>

class CDC;

struct GridLine {
    int x;            // the line's column in the view
    std::string text; // its label; empty when left out
};

// The grid of a view `w` pixels wide showing fLo .. fHi kHz; `dc` measures
// the labels in its current font.
std::vector<GridLine> GridLines(const CDC& dc, double fLo, double fHi, int w,
                                std::optional<double> centreHz);
