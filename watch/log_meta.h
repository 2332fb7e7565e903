#pragma once
// DIR/log.json: what a folder of logs holds, for a reader that finds it
// later: the source, the span, the centre, the interval, the mode and how
// the files are named and rotated.
#include <optional>
#include <string>

struct LogMeta {
    std::string source;
    std::optional<double> spanKHz; // until the first frame
    std::optional<double> centreHz;
    double intervalSeconds = 0.0;
    std::string mode;     // "mean" or "max"
    std::string rotation; // "hour", "day" or "none"
    bool compress = true;
    bool localTime = false;
    // How the frames were timed: "received", "capture times" or "time into
    // the capture".
    std::string timing;
};

// Writes DIR/log.json through a temporary file, so that a reader never
// finds half of it. False, with a one-line reason, when it cannot.
bool WriteLogMeta(const std::string& dir, const LogMeta& meta, std::string* error);
