#pragma once
// The --screenshot mode: the window, built offscreen at a given client size,
// optionally fed a capture frame by frame with one paint after each frame (so
// the waterfall holds the history), saved with its controls as a PNG, or in
// the format the output's extension names.
#include "capture/capture_stretch.h"
#include "plot/displaysettings.h"
#include "watch/trigger_rule.h"

#include <cstdio>
#include <string>
#include <vector>

// Needs a QApplication. Returns the exit code: 0, or 2 when the capture
// cannot be read or the picture cannot be written (after one line on err).
// The views are drawn as `display` says (its scale is the application's,
// set before it started); with annotate, a caption strip goes under the
// picture (app/program/caption.h). With a stretch (capture/capture_stretch.h),
// the window is fed the stretch's bytes alone, as it would be the stretch
// cut out. With overview, the whole capture at a glance stands in the
// waterfall's place, its position line at the last frame fed, and with
// triggers the rows of their events marked on it.
int RunScreenshot(const std::string& outPath, const std::string& replayPath, int width, int height,
                  std::FILE* err, const DisplaySettings& display = DisplaySettings(),
                  bool annotate = false, const CaptureStretch* stretch = nullptr,
                  bool overview = false, const std::vector<TriggerRule>& triggers = {},
                  int triggerFrames = 1);
