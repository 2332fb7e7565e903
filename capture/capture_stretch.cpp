#include "capture/capture_stretch.h"

#include "capture/capture_bytes.h"
#include "link/frame_receiver.h"
#include "watch/utc_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Times are whole microseconds since the Unix epoch, the times file's own
// resolution, so that a bound written as a frame's time names that frame
// exactly, and a week of frames carried on at the line rate does not drift.
using Micros = long long;

Micros MicrosOf(WallClock::time_point time) {
    return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
}

// Bytes at the line rate, to the nearest microsecond.
Micros LineMicros(long long bytes) {
    return (bytes * 1000000 + LINE_BYTES_PER_SECOND / 2) / LINE_BYTES_PER_SECOND;
}

struct FrameAt {
    long long end;
    Micros time;
};

// A bound on the frames' clock.
Micros OnClock(const CaptureTime& time, Micros start) {
    return time.kind == CaptureTime::Kind::Recorded ? MicrosOf(time.when)
                                                    : start + std::llround(time.seconds * 1e6);
}

// A time as the user reads it back: into the capture, and for a capture
// with times, the recorded time too.
std::string Describe(Micros time, Micros start, bool recorded) {
    std::string text = FormatIntoCapture(static_cast<double>(time - start) / 1e6);
    if (recorded)
        text += " (" + FormatUtc(WallClock::time_point(std::chrono::microseconds(time))) + ")";
    return text;
}

} // namespace

std::string FormatIntoCapture(double seconds) {
    // Hundredths, which tell frames (0.27 s apart at the line rate) apart.
    if (seconds < 0)
        return "-" + FormatIntoCapture(-seconds);
    const long long hundredths = std::llround(seconds * 100);
    const long long whole = hundredths / 100;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60, hundredths % 100);
    return text;
}

std::optional<CaptureStretch> SelectStretch(const std::string& path, const CFrameTimes& times,
                                            const StretchRequest& request,
                                            std::vector<std::string>* notes, std::string* error) {
    const bool recorded = !times.Empty();
    for (const auto& [bound, name] : {std::pair{&request.from, "--from"}, {&request.to, "--to"}}) {
        if (*bound && (*bound)->kind == CaptureTime::Kind::Recorded && !recorded) {
            *error = std::string(name) + " gives a recorded time, but " + path +
                     " has no times: give the time into the capture, such as 1:23:45";
            return std::nullopt;
        }
    }

    // Every frame's end and time, a few bytes each: the times file's time
    // where it has one, else carried on from the last one at the line rate.
    std::vector<FrameAt> frames;
    // Counted from the last time kept, never from one carried on, so that
    // rounding does not add up.
    Micros known = 0;
    long long knownEnd = 0;
    CFrameReceiver receiver;
    receiver.SetFrameHandler([&](const SampleBlock&, int) {
        const long long end = receiver.FrameEnd();
        const std::string kept = times.At(end);
        if (const auto time = kept.empty() ? std::nullopt : ParseUtc(kept)) {
            known = MicrosOf(*time);
            knownEnd = end;
        }
        frames.push_back({end, known + LineMicros(end - knownEnd)});
    });
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        *error = "--from and --to need a capture file, and " + path + " is none";
        return std::nullopt;
    }
    if (!ReadCaptureBytes(
            path, 0, status.st_size,
            [&](const unsigned char* bytes, int count) { receiver.Feed(bytes, count); }, error))
        return std::nullopt;
    if (frames.empty()) {
        *error = "no frame in " + path;
        return std::nullopt;
    }

    const Micros start = frames.front().time - LineMicros(frames.front().end);
    const Micros firstTime = frames.front().time;
    const Micros lastTime = frames.back().time;
    Micros from = request.from ? OnClock(*request.from, start) : firstTime;
    Micros to = request.to ? OnClock(*request.to, start) : lastTime;
    if (from > to) {
        *error = "--from " + Describe(from, start, recorded) + " lies after --to " +
                 Describe(to, start, recorded);
        return std::nullopt;
    }
    // A bound beyond the capture is taken at its edge: its start, or its
    // last frame.
    const auto clamp = [&](Micros* bound, const char* name) {
        if (*bound < start) {
            notes->push_back(std::string(name) + " " + Describe(*bound, start, recorded) +
                             " lies before the capture's start; taken as its first frame, at " +
                             Describe(firstTime, start, recorded));
            *bound = firstTime;
        } else if (*bound > lastTime) {
            notes->push_back(std::string(name) + " " + Describe(*bound, start, recorded) +
                             " lies past the capture's end; taken as its last frame, at " +
                             Describe(lastTime, start, recorded));
            *bound = lastTime;
        }
    };
    clamp(&from, "--from");
    clamp(&to, "--to");

    const auto first = std::lower_bound(frames.begin(), frames.end(), from,
                                        [](const FrameAt& f, Micros t) { return f.time < t; });
    const auto past = std::upper_bound(frames.begin(), frames.end(), to,
                                       [](Micros t, const FrameAt& f) { return t < f.time; });
    if (first >= past) {
        *error = "no frame of " + path + " completes from " + Describe(from, start, recorded) +
                 " to " + Describe(to, start, recorded);
        return std::nullopt;
    }
    CaptureStretch stretch;
    stretch.firstNumber = static_cast<long>(first - frames.begin()) + 1;
    stretch.lastNumber = static_cast<long>(past - frames.begin());
    stretch.firstEnd = first->end;
    stretch.lastEnd = (past - 1)->end;
    stretch.firstByte = std::max(0LL, first->end - FRAME_BYTES);
    return stretch;
}
