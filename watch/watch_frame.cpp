#include "watch/watch_frame.h"

#include <chrono>

WatchFrame WatchFrameOf(const FrameResult& result, WallClock::time_point time) {
    WatchFrame frame;
    frame.levels = result.shown;
    frame.spanKHz = result.frame.SpanKHz();
    frame.time = time;
    frame.number = result.frame.number;
    frame.floor = result.Floor();
    return frame;
}

LineTime ClockLineTime(WallClock::time_point time) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return {LineTime::Kind::Clock, static_cast<std::int64_t>(ms)};
}
