/*
 * Turns a step or a time into a frame of a CFrameIndex, with a Clamp that says why the frame was
 * held in range. A playing time becomes a byte position at LINE_BYTES_PER_SECOND, and AtByte
 * matches it to frame ends. A recorded time is matched by the index's NearestByTime instead. On an
 * empty index, stepping and the first and last frame all give frame -1.
 */
#include "capture/seek.h"

#include "link/wireformat.h"

#include <chrono>
#include <cmath>

namespace {

// The frame nearest `byte`, said to be clamped when `byte` lies beyond
// the frames indexed.
SeekLanding AtByte(const CFrameIndex& index, long double byte, long long captureBytes) {
    const long size = index.Size();
    if (size == 0)
        return {};
    if (byte < 0)
        return {0, SeekLanding::Clamp::Start};
    const long long lastEnd = index.End(size - 1);
    // Past the last end but within the capture, the landing is Indexed while the index may still
    // grow. Once the index is complete, those bytes are a tail after the last frame and the
    // landing is not clamped.
    if (byte > static_cast<long double>(lastEnd)) {
        if (byte > static_cast<long double>(captureBytes))
            return {size - 1, SeekLanding::Clamp::End};
        if (!index.Complete())
            return {size - 1, SeekLanding::Clamp::Indexed};
        return {size - 1, SeekLanding::Clamp::None};
    }
    // The fractional byte is rounded to the nearest whole byte before the index looks up the
    // nearest end.
    return {index.NearestByEnd(static_cast<long long>(std::llround(byte))),
            SeekLanding::Clamp::None};
}

} // namespace

SeekLanding StepFrames(const CFrameIndex& index, long current, long frames) {
    const long size = index.Size();
    if (size == 0)
        return {};
    const long target = current + frames;
    if (target < 0)
        return {0, SeekLanding::Clamp::Start};
    // A target past the end is End once the index is complete, and Indexed while more frames may
    // come.
    if (target >= size)
        return {size - 1, index.Complete() ? SeekLanding::Clamp::End : SeekLanding::Clamp::Indexed};
    return {target, SeekLanding::Clamp::None};
}

SeekLanding StepSeconds(const CFrameIndex& index, long current, double seconds) {
    const long size = index.Size();
    // An out-of-range current frame yields no landing.
    if (size == 0 || current < 0 || current >= size)
        return {};
    const long double byte =
        static_cast<long double>(index.End(current)) + seconds * LINE_BYTES_PER_SECOND;
    // A step past the last frame is a step past the capture's end, or past
    // what is indexed yet, whatever bytes follow that frame.
    if (byte > static_cast<long double>(index.End(size - 1)))
        return {size - 1, index.Complete() ? SeekLanding::Clamp::End : SeekLanding::Clamp::Indexed};
    // The last frame's end serves as the capture length here because bytes past it were handled
    // above, so AtByte only chooses between Start and the nearest end.
    return AtByte(index, byte, index.End(size - 1));
}

SeekLanding GoTo(const CFrameIndex& index, const CaptureTime& time, long long captureBytes) {
    if (time.kind == CaptureTime::Kind::IntoCapture)
        return AtByte(index, static_cast<long double>(time.seconds) * LINE_BYTES_PER_SECOND,
                      captureBytes);
    // A recorded time needs the index's times; without them no frame is chosen.
    if (!index.HasTimes())
        return {-1, SeekLanding::Clamp::NoTimes};
    const std::int64_t micros =
        std::chrono::duration_cast<std::chrono::microseconds>(time.when.time_since_epoch()).count();
    const long frame = index.NearestByTime(micros);
    // The nearest frame is kept, and the clamp only reports that the time lay outside the recorded
    // span.
    if (micros < *index.FirstMicros())
        return {frame, SeekLanding::Clamp::Start};
    if (micros > *index.LastMicros())
        return {frame, index.Complete() ? SeekLanding::Clamp::End : SeekLanding::Clamp::Indexed};
    return {frame, SeekLanding::Clamp::None};
}

SeekLanding FirstFrame(const CFrameIndex& index) {
    return {index.Size() > 0 ? 0 : -1, SeekLanding::Clamp::None};
}

SeekLanding LastFrame(const CFrameIndex& index) {
    // On an empty index this gives frame -1.
    return {index.Size() - 1,
            index.Complete() ? SeekLanding::Clamp::None : SeekLanding::Clamp::Indexed};
}
