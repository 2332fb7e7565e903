#pragma once
// Lines, clipped to the bitmap before any stepping, so the cost depends on
// the visible part only, whatever the end points.
#include "gdi/bitmap.h"
#include "gdi/types.h"

#include <cstdint>

// Sets the pixels of the line from `from` towards `to`, `to` itself
// excluded; a line of zero length sets nothing.
//
// Along the major axis (the one with the larger extent; x on a tie) pixel i,
// 0 <= i < n, steps i pixels from `from`, and its minor-axis offset is
// i * minor / n rounded to nearest, halves away from `from`. A diagonal thus
// steps exactly one pixel on each axis, and a clipped line sets exactly the
// pixels of the whole line that lie inside the bitmap.
//
// A line `width` pixels wide is that one-pixel line repeated width times,
// each copy one pixel further along the minor axis (down, or right for a
// line steeper than 45 degrees). A horizontal or vertical line at positions
// scaled by w thus covers exactly the pixels of the one-pixel line, scaled.
//
// Positions are 64-bit, so that a context can pass a point moved into a part
// of its bitmap unchanged, even where the sum leaves int's range.
void DrawLine(CBitmap& bitmap, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              Pixel pixel, int width = 1);
