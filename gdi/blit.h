#pragma once
// Block copies between bitmaps.
#include "gdi/bitmap.h"

// Copies the w x h pixels at (sx, sy) of `source` to (x, y) of `target`,
// skipping every pixel that lies outside either bitmap. A negative or zero
// size copies nothing. `source` may be `target`; overlapping blocks copy as
// if through a scratch buffer.
void CopyBlock(CBitmap& target, int x, int y, int w, int h, const CBitmap& source, int sx, int sy);
