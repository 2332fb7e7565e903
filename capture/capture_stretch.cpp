#include "capture/capture_stretch.h"

#include "capture/capture_bytes.h"
#include "link/frame_receiver.h"
#include "watch/capture_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sys/stat.h>

namespace {

using Seconds = std::chrono::duration<double>;

// Times this close are one time: the times file keeps microseconds, and a
// bound written as a frame's time names that frame whatever the rounding on
// the way.
constexpr double kSameTime = 1e-6;

double SecondsOf(WallClock::time_point time) {
    return std::chrono::duration_cast<Seconds>(time.time_since_epoch()).count();
}

struct FrameAt {
    long long end;
    // Seconds since the Unix epoch; for a capture without times, since
    // its start, which the clock puts there.
    double time;
};

// A bound as seconds on the frames' clock.
double OnClock(const CaptureTime& time, double start) {
    return time.kind == CaptureTime::Kind::Recorded ? SecondsOf(time.when) : start + time.seconds;
}

// The bound as the user reads it back: into the capture, and for a capture
// with times, the recorded time too.
std::string Describe(double clock, double start, bool recorded) {
    std::string text = FormatIntoCapture(clock - start);
    if (recorded)
        text += " (" +
                FormatUtc(WallClock::time_point(
                    std::chrono::duration_cast<WallClock::duration>(Seconds(clock)))) +
                ")";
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

    // Every frame's end and time, a few bytes each.
    std::vector<FrameAt> frames;
    CCaptureClock clock(times);
    CFrameReceiver receiver;
    receiver.SetFrameHandler([&](const SampleBlock&, int) {
        frames.push_back({receiver.FrameEnd(), SecondsOf(clock.At(receiver.FrameEnd()))});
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

    const double start =
        frames.front().time - static_cast<double>(frames.front().end) / LINE_BYTES_PER_SECOND;
    const double firstTime = frames.front().time;
    const double lastTime = frames.back().time;
    double from = request.from ? OnClock(*request.from, start) : firstTime;
    double to = request.to ? OnClock(*request.to, start) : lastTime;
    if (from > to + kSameTime) {
        *error = "--from " + Describe(from, start, recorded) + " lies after --to " +
                 Describe(to, start, recorded);
        return std::nullopt;
    }
    // A bound beyond the capture is taken at its edge: its start, or its
    // last frame.
    const auto clamp = [&](double* bound, const char* name) {
        if (*bound < start - kSameTime) {
            notes->push_back(std::string(name) + " " + Describe(*bound, start, recorded) +
                             " lies before the capture's start; taken as its first frame, at " +
                             Describe(firstTime, start, recorded));
            *bound = firstTime;
        } else if (*bound > lastTime + kSameTime) {
            notes->push_back(std::string(name) + " " + Describe(*bound, start, recorded) +
                             " lies past the capture's end; taken as its last frame, at " +
                             Describe(lastTime, start, recorded));
            *bound = lastTime;
        }
    };
    clamp(&from, "--from");
    clamp(&to, "--to");

    const auto first = std::lower_bound(frames.begin(), frames.end(), from - kSameTime,
                                        [](const FrameAt& f, double t) { return f.time < t; });
    const auto past = std::upper_bound(frames.begin(), frames.end(), to + kSameTime,
                                       [](double t, const FrameAt& f) { return t < f.time; });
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
