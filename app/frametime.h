#pragma once
// When a frame the stream hands on completed, for the waterfall's time
// scale: the wall clock for a device, the time into the capture (its bytes
// read at the line rate) for one being played, which carries no times. Bytes
// handed in while the stream reads nothing are a capture as well (--screenshot
// --replay): the time into it where the frame ends.
#include "app/livestream.h"
#include "link/wireformat.h"
#include "plot/linetime.h"

#include <QDateTime>

inline LineTime FrameTime(const CLiveStream& stream) {
    if (const CCapturePlayback* playback = stream.Playback())
        return {LineTime::Kind::Offset, playback->Position() * 1000 / LINE_BYTES_PER_SECOND};
    if (stream.GetState() == CLiveStream::State::Idle)
        return {LineTime::Kind::Offset,
                stream.Receiver().FrameEnd() * 1000 / LINE_BYTES_PER_SECOND};
    return {LineTime::Kind::Clock, QDateTime::currentMSecsSinceEpoch()};
}
