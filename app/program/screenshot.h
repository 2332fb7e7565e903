#pragma once
// The --screenshot mode: the window, built offscreen at a given client size,
// optionally fed a capture frame by frame with one paint after each frame (so
// the waterfall holds the history), saved with its controls as a PNG, or in
// the format the output's extension names.
#include "capture/capture_stretch.h"
#include "plot/colormap.h"
#include "plot/viewoptions.h"

#include <cstdio>
#include <string>

// Needs a QApplication. Returns the exit code: 0, or 2 when the capture
// cannot be read or the picture cannot be written (after one line on err).
// With annotate, a caption strip goes under the picture (app/caption.h).
// The waterfall's lines take `map`'s colours, and with timeScale it shows
// their times into the capture. With a stretch (capture/capture_stretch.h),
// the window is fed the stretch's bytes alone, as it would be the stretch
// cut out. With overview, the whole capture at a glance stands in the
// waterfall's place, its position line at the last frame fed.
int RunScreenshot(const std::string& outPath, const std::string& replayPath, int width, int height,
                  std::FILE* err, const ViewOptions& options = ViewOptions(), bool annotate = false,
                  ColorMap map = ColorMap::Classic, bool timeScale = false,
                  const CaptureStretch* stretch = nullptr, bool overview = false);
