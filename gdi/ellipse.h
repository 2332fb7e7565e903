#pragma once
// Filled ellipses with a one-pixel outline, clipped to the bitmap.
#include "gdi/bitmap.h"
#include "gdi/types.h"

#include <cstdint>

// The ellipse inscribed in the pixel block left .. right-1, top .. bottom-1:
// a pixel belongs to it when its centre lies inside or on the ellipse that
// touches the block's outer edges. Pixels of it with a 4-neighbour outside it
// form the outline and take `pen`, the rest take `brush`. A box one or two
// pixels wide or high is filled with `pen` whole, so a 2 x 2 box is a 2 x 2
// dot in the pen's colour; an empty or inverted box sets nothing.
// Edges are 64-bit, as a line's positions are.
void DrawEllipse(CBitmap& bitmap, std::int64_t left, std::int64_t top, std::int64_t right,
                 std::int64_t bottom, Pixel pen, Pixel brush);
