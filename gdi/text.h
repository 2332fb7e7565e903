#pragma once
// Lines of text on an opaque box, in UTF-8.
#include "gdi/bitmap.h"
#include "gdi/font.h"
#include "gdi/types.h"

#include <cstdint>
#include <string_view>

// The box that `text` stands on: as wide as the sum of its advances and as
// high as the face's line. Without a face every character counts as a
// fixed-size cell, so that a missing font still shows where text belongs.
CSize MeasureText(CGlyphFace* face, std::string_view text);

// Fills the box with `background`, its top-left corner at (x, y), and blends
// each glyph's coverage between `background` and `foreground` inside it;
// nothing outside the box changes. False when there is no face, after the
// box alone has been drawn.
// The corner is 64-bit, as a line's positions are.
bool DrawText(CBitmap& bitmap, CGlyphFace* face, std::int64_t x, std::int64_t y,
              std::string_view text, Pixel foreground, Pixel background);
