#pragma once
// The job behind `vantor --log DIR --source SOURCE`: reads a capture (- for
// standard input), or a device or server as the window does (losses, stalls
// and returns written to events.csv), through the frame receiver and the
// spectrum's level computation (the levels --dump prints), and feeds each
// frame to the spectrum log, the triggers, the event recorder and the
// trigger program. Frames are timed by the capture's times file, or without
// one by their time into the capture (counted from the Unix epoch, at the
// line rate); a live source's as they come.
//
// Writes DIR/vantor-*.csv[.gz], DIR/log.json, DIR/events.csv and, with
// recording, DIR/event-*.cap and their times. Ends at the capture's end
// (unless looping),
// when a lost source cannot be watched for, or on SIGINT or SIGTERM, with
// the open interval's row written and every file closed. Needs no display
// and no Qt.
#include "link/portmap.h"
#include "watch/interval_accumulator.h"
#include "watch/power_log.h"
#include "watch/trigger_rule.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct LogJobOptions {
    std::string dir;
    // A capture, - for standard input, or what the window's COM box takes:
    // a device node, a COM number (through `ports`) or tcp:HOST:PORT.
    std::string source;
    PortMap ports;
    // Times the line rate; none for as fast as the capture decodes.
    std::optional<double> speed;
    // A capture file read again from its start at its end, until a signal.
    bool loop = false;
    double intervalSeconds = 10.0;
    IntervalMode mode = IntervalMode::Mean;
    LogRotation rotation = LogRotation::Hour;
    bool compress = true;
    bool localTime = false;
    std::optional<double> centreHz;
    // Averaging in power over the last N frames before the log, as the
    // window shows it; 0 for none.
    int average = 0;
    std::vector<std::string> triggerTexts; // as given, for messages
    std::vector<TriggerRule> triggers;
    int triggerFrames = 2;
    // --trigger-record PRE:POST, in seconds.
    std::optional<std::pair<double, double>> record;
    std::string onTrigger;
};

// The shortest and longest --interval, in seconds: one frame at the line
// rate, and a day.
double MinLogIntervalSeconds();
constexpr double kMaxLogIntervalSeconds = 86400.0;
// The longest PRE and POST of --trigger-record: PRE is held in memory.
constexpr double kMaxPreRollSeconds = 600.0;
constexpr double kMaxPostRollSeconds = 86400.0;
// --trigger-frames.
constexpr int kMaxTriggerFrames = 1000;

// Exit statuses beyond 0: the capture or the folder could not be used, or
// the job ran but some of what it had to write could not be written.
constexpr int kLogExitUnusable = 2;
constexpr int kLogExitIncomplete = 3;

// Returns the exit status. Problems go to err in one line each; out gets
// the files written, one per line, at the end.
int RunLog(const LogJobOptions& options, std::FILE* out, std::FILE* err);
