#pragma once
// The stretch of a capture that --from and --to name: exactly the frames
// whose time lies from FROM to TO, both included. A frame's time is when it
// completed: the time the capture's times file kept for it (carried on at
// the line rate past the file's last line, as the log times frames), or,
// for a capture without times, the time its last byte comes into the
// capture at the line rate. A time into the capture counts from the
// capture's start: its first byte, which for a capture with times came its
// first frame's bytes at the line rate before that frame's time.
//
// Frames run in order and their times never go back, so a stretch is one
// run of frames, from a first to a last.
#include "capture/capturetime.h"
#include "link/frame_times.h"

#include <optional>
#include <string>
#include <vector>

struct CaptureStretch {
    // The first and the last frame, counted from 1 as a receiver reading the
    // capture from its first byte counts them, and where they end.
    long firstNumber = 0;
    long lastNumber = 0;
    long long firstEnd = 0;
    long long lastEnd = 0;
    // Where the first frame's sync word starts: a receiver fed the bytes
    // from here to lastEnd finds the stretch's frames and no other.
    long long firstByte = 0;

    bool Contains(long long frameEnd) const { return frameEnd >= firstEnd && frameEnd <= lastEnd; }
    long Frames() const { return lastNumber - firstNumber + 1; }
};

// What the user gave: either may be missing (from the capture's start, to
// its end).
struct StretchRequest {
    std::optional<CaptureTime> from;
    std::optional<CaptureTime> to;
    bool Any() const { return from || to; }
};

// The stretch of the capture file `path` (a file, not standard input), whose
// times are `times` (empty for none). A bound beyond the capture is taken at
// its edge, and each such move adds a line to *notes. Empty, with a one-line
// reason, when a recorded time is given for a capture without times, FROM
// lies after TO, no frame lies between them, or the capture cannot be read.
std::optional<CaptureStretch> SelectStretch(const std::string& path, const CFrameTimes& times,
                                            const StretchRequest& request,
                                            std::vector<std::string>* notes, std::string* error);

// A time into a capture as the user writes one: "1:23:45.27", "0:00:07".
std::string FormatIntoCapture(double seconds);
