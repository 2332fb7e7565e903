#pragma once
// A waterfall line's pixels: the levels of the bins on view, each coloured by
// the map and offset, across the row by the column rule every drawing of the
// waterfall keeps.
#include "gdi/types.h"
#include "plot/waterfallhistory.h"

#include <vector>

// One line's pixels across row.size() columns, by the column rule of a
// drawing: column j of bins first + j covers trunc(j * W / n) ..
// trunc((j + 1) * W / n). Black where no bin falls.
void ColourLine(const float* levels, int first, int columns, const LineColouring& colouring,
                std::vector<Pixel>& row);
