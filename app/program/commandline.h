#pragma once
// The program's command line.
#include "capture/capture_stretch.h"
#include "link/portmap.h"
#include "plot/displaysettings.h"
#include "watch/log_job.h"

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    enum Mode { Run, Help, Version, Dump, Screenshot, ListPorts, Export, Log, Heatmap, Cut };
    Mode mode = Run;
    // --com N=PATH
    PortMap portMap;
    // --dump FILE [--levels]
    std::string dumpPath;
    bool levels = false;
    // --screenshot OUT.png [--replay FILE] [--size WxH]
    std::string screenshotPath;
    std::string replayPath;
    int width = 0;
    int height = 0;
    // The window: --record FILE, --play FILE [--speed X] [--loop]
    std::string recordPath;
    std::string playPath;
    double speed = 1.0;
    bool loop = false;
    // How the window and --screenshot draw the views: --average N,
    // --max-hold, --min-hold, --snr, --markers and --range BOTTOM:TOP (the
    // view options, which --dump takes too, without --range), --colormap
    // NAME (which --heatmap takes too), --waterfall-time and --scale S.
    DisplaySettings display;
    // --screenshot --replay FILE --overview: the whole capture at a glance
    // in the waterfall's place.
    bool overview = false;
    // Taking the data elsewhere: --export CAPTURE [--output OUT]
    // [--center-frequency HZ] [--no-annotations]; --dump FILE --csv;
    // --screenshot OUT --annotate.
    std::string exportPath;
    std::string exportOut; // the capture's name without extension when empty
    std::optional<double> centerFrequency;
    bool annotations = true;
    bool csv = false;
    bool annotate = false;
    // The window's links to other tools: --remote [ADDR:]PORT,
    // --follow-rig HOST:PORT [--rig-offset HZ]; --center-frequency above
    // serves the window too.
    std::string remote;
    std::string followRig;
    double rigOffset = 0.0;
    // Watching a band: --log DIR --source CAPTURE and its options; the
    // window's --trigger and --trigger-frames (read as the log reads them)
    // land here too.
    LogJobOptions log;
    // --heatmap LOG... -o OUT.png [--colormap NAME]
    std::vector<std::string> heatmapLogs;
    std::string heatmapOut;
    // A stretch of the capture, --from TIME --to TIME, for --dump, --export,
    // --screenshot --replay and --cut CAPTURE -o OUT.cap.
    StretchRequest stretch;
    std::string cutPath;
    std::string cutOut;
    // Set when the arguments are not understood: one line saying why.
    std::string error;
};

// The largest --size side accepted, in pixels.
constexpr int MAX_SCREENSHOT_SIDE = 4096;
// The range of --scale.
constexpr double MIN_SCALE = 0.5;
constexpr double MAX_SCALE = 4.0;
// The largest --center-frequency in size, in Hz.
constexpr double MAX_CENTER_FREQUENCY = 1e12;

// args excludes the program's name; they are bytes in the file system's
// encoding. width and height start at the window's size at start.
CommandLine ParseCommandLine(const std::vector<std::string>& args, int startWidth, int startHeight);

std::string UsageText();
