#pragma once
// When a frame the stream hands on completed, for the waterfall's time
// scale: the wall clock for a device; for a capture being played, the time
// its recording kept for the frame where it has one, else the time into the
// capture where the frame ends (its bytes read at the line rate). Bytes
// handed in while the stream reads nothing are a capture as well (--screenshot
// --replay): the time into it where the frame ends.
#include "app/livestream.h"
#include "link/wireformat.h"
#include "plot/linetime.h"

#include <QDateTime>

inline LineTime FrameTime(const CLiveStream& stream) {
    if (stream.Playback() != nullptr) {
        const long long end = stream.PlayedFrameEnd();
        if (const std::string kept = stream.PlayTimes().At(end); !kept.empty()) {
            const QDateTime when =
                QDateTime::fromString(QString::fromStdString(kept), Qt::ISODateWithMs);
            if (when.isValid())
                return {LineTime::Kind::Clock, when.toMSecsSinceEpoch()};
        }
        return {LineTime::Kind::Offset, end * 1000 / LINE_BYTES_PER_SECOND};
    }
    if (stream.GetState() == CLiveStream::State::Idle)
        return {LineTime::Kind::Offset,
                stream.Receiver().FrameEnd() * 1000 / LINE_BYTES_PER_SECOND};
    return {LineTime::Kind::Clock, QDateTime::currentMSecsSinceEpoch()};
}
