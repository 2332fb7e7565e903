#pragma once
// When the window's next tick reads the byte source. Each tick still reads
// at most MAX_BYTES_PER_TICK bytes, the rest waiting for the next one, and
// ticks are never closer than TICK_INTERVAL_MS; what changes is that the
// window does not wake for nothing:
// - a source with nothing to read is waited on until its descriptor becomes
//   readable, rather than asked every interval; it is still asked once every
//   IDLE_SOURCE_CHECK_MS, since a silent source never becomes readable and
//   only a source that is asked can judge its silence (a TCP connection that
//   brings nothing past its limit is given up, and reconnected to);
// - a source delivering no faster than the device's line rate cannot
//   complete the frame being received before the bytes it still lacks have
//   come down the line, so the next tick waits that long;
// - a source delivering faster (a tick's worth was waiting, or more than the
//   line carries over the last two ticks) is read every interval. Two,
//   because a pseudo-terminal hands the bytes on in bursts of up to 4 KB: a
//   tick that read one burst early makes the next look fast on its own.
// Sources without a descriptor are read every interval.
#include "link/tick.h"
#include "link/wireformat.h"

#include <algorithm>
#include <cmath>

struct NextTick {
    bool onReadable; // wait for the descriptor, or delayMs if that is sooner
    int delayMs;     // the timer, alone or beside the descriptor
};

// Slack on the line's rate before a source counts as faster: bytes arrive
// in pieces, and a timer may fire late.
constexpr double LINE_RATE_SLACK = 1.5;
constexpr int LINE_BYTES_SLACK = 512;
// The longest a tick waits for a frame: one whole frame on the line.
constexpr int LONGEST_FRAME_WAIT_MS =
    (FRAME_BYTES * 1000 + LINE_BYTES_PER_SECOND - 1) / LINE_BYTES_PER_SECOND;
// How long a source with nothing to read is waited on before it is asked
// anyway: one wake-up a second while idle, and a silence limit noticed
// within a second of being reached.
constexpr int IDLE_SOURCE_CHECK_MS = 1000;

// got: the bytes this tick read; needed: the fewest bytes that can complete
// the frame being received; recentBytes: the bytes this tick and the one
// before it read; recentSeconds: the time since the tick before those two;
// wokenByReadable: this tick came from the descriptor's readiness.
inline NextTick PlanNextTick(bool hasDescriptor, bool wokenByReadable, int got, int needed,
                             long long recentBytes, double recentSeconds) {
    const NextTick interval{false, TICK_INTERVAL_MS};
    if (!hasDescriptor)
        return interval;
    if (got <= 0) {
        // Readable with nothing to read is a hang-up or an error, which stays
        // readable: read at the interval rather than wake without pause.
        return wokenByReadable ? interval : NextTick{true, IDLE_SOURCE_CHECK_MS};
    }
    const double lineBytes =
        recentSeconds * LINE_BYTES_PER_SECOND * LINE_RATE_SLACK + LINE_BYTES_SLACK;
    if (got >= MAX_BYTES_PER_TICK || static_cast<double>(recentBytes) > lineBytes)
        return interval;
    const double ms = std::ceil(needed * 1000.0 / LINE_BYTES_PER_SECOND);
    return NextTick{
        false, static_cast<int>(std::clamp<double>(ms, TICK_INTERVAL_MS, LONGEST_FRAME_WAIT_MS))};
}

// The fewest bytes that can complete a frame, given the receiver's state:
// the rest of the payload, or while hunting, the last byte of a sync word
// and a whole payload.
inline int BytesToCompleteFrame(bool inPayload, int payloadCount) {
    return inPayload ? PAYLOAD_BYTES - payloadCount : 1 + PAYLOAD_BYTES;
}
