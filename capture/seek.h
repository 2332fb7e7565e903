#pragma once
// Where a seek in a capture lands: the frame of the index (see
// capture/frame_index.h) a step or a time names, kept within the frames
// indexed, and whether it had to be kept there. A frame's time into the
// capture is its end's byte offset at the line rate, as playback paces the
// bytes; its recorded time is the one its times file kept.
#include "capture/capturetime.h"
#include "capture/frame_index.h"

struct SeekLanding {
    enum class Clamp {
        None,
        Start,   // the time lies before the capture's first frame
        End,     // the time lies past the capture's last frame
        Indexed, // the time lies past the frames indexed so far
        NoTimes, // a recorded time, and the capture has none
    };
    // -1 when there is no frame to land on.
    long frame = -1;
    Clamp clamp = Clamp::None;
};

// The frame `frames` frames after `current` (before, when negative).
SeekLanding StepFrames(const CFrameIndex& index, long current, long frames);
// The frame whose end is nearest `seconds` of playing time after the end
// of `current` (before, when negative).
SeekLanding StepSeconds(const CFrameIndex& index, long current, double seconds);
// The frame at the time, nearest by time; `captureBytes` is the capture's
// length.
SeekLanding GoTo(const CFrameIndex& index, const CaptureTime& time, long long captureBytes);
// The first frame and the last indexed.
SeekLanding FirstFrame(const CFrameIndex& index);
SeekLanding LastFrame(const CFrameIndex& index);
