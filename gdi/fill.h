#pragma once
// Solid fills of pixel blocks, clipped to the bitmap. Edges are 64-bit so
// that callers can pass sums and differences of any two ints unchecked.
#include "gdi/bitmap.h"
#include "gdi/types.h"

#include <cstdint>

// Sets the pixels left .. right-1, top .. bottom-1 that lie in the bitmap.
void FillBlock(CBitmap& bitmap, std::int64_t left, std::int64_t top, std::int64_t right,
               std::int64_t bottom, Pixel pixel);

// Sets the one-pixel border of the same block.
void FrameBlock(CBitmap& bitmap, std::int64_t left, std::int64_t top, std::int64_t right,
                std::int64_t bottom, Pixel pixel);
