#pragma once
// Writes a bitmap of the drawing layer as an 8-bit RGB PNG with libpng.
#include "gdi/bitmap.h"

#include <string>

// Written under a temporary name beside path and given the name when
// whole, so that no half picture is ever left by that name; a file that
// already has the name is never replaced. False, with a one-line reason,
// when it cannot be written.
bool WritePng(const CBitmap& bitmap, const std::string& path, std::string* error);
