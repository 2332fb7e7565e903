#pragma once
// A stretch of a capture written as a capture of its own: the bytes from the
// stretch's first frame's sync word to its last frame's end, exactly as the
// device sent them, and where the capture has times, the stretch's lines of
// its times file with their ends counted from the cut's first byte. A reader
// of the cut finds the stretch's frames, with their times, and no other.
#include "capture/capture_stretch.h"
#include "link/frame_times.h"

#include <string>

struct CutResult {
    long frames = 0;
    long long bytes = 0;
    long timedFrames = 0;
};

// Writes OUT (and OUT.times when `times` has any for the stretch). Each file
// is written under a temporary name in OUT's folder and takes its name only
// when both are complete; an existing file is never replaced. False, with a
// one-line reason, when something is there by either name, the folder takes
// no file, or a write fails; then nothing is left behind.
bool WriteCut(const std::string& capturePath, const CFrameTimes& times,
              const CaptureStretch& stretch, const std::string& out, CutResult* result,
              std::string* error);
