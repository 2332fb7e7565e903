#pragma once
// `vantor --heatmap CAPTURE -o OUT.png`: the overview of a whole capture
// (capture/capture_overview.h) drawn as the log's heatmap draws its rows
// (watch/heatmap.h), with the events of the triggers given framed on it,
// into a PNG. Reads the capture twice: once to count its frames, once to
// work out their levels through the frame pipeline. Needs no display.
#include "plot/colormap.h"
#include "watch/trigger_rule.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// The overview's rows in the picture: a stretch of a 24-hour capture each
// two minutes.
constexpr int kOverviewRows = 720;

// Whether the file is a capture rather than an rtl_power log: its first
// 64 KiB hold a whole frame as the device sends one (a sync word and a
// payload of the device's bytes only), which no text log holds, and it is no
// gzip file. A file that cannot be read is no capture; reading it as a log
// says why.
bool LooksLikeCapture(const std::string& path);

struct OverviewJob {
    std::string capture;
    std::string out;
    ColorMap map = ColorMap::Classic;
    int rows = kOverviewRows;
    std::optional<double> centreHz;
    std::vector<TriggerRule> triggers;
    int triggerFrames = 2;
};

// Returns the exit status: 0, or 2 (after one line on err) when the capture
// cannot be read, holds no frame, or the picture cannot be written. A last
// line on err counts the frames, rows and events.
int RunCaptureHeatmap(const OverviewJob& job, std::FILE* err);
