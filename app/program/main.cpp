// The program's entry: reads the command line, then runs the window, the
// offscreen --screenshot mode, or --dump and --log, which need no Qt at all.
#include "app/jobs/dump.h"
#include "app/jobs/export.h"
#include "app/program/commandline.h"
#include "app/program/displaycheck.h"
#include "app/program/listports.h"
#include "app/program/screenshot.h"
#include "app/program/startcaptures.h"
#include "app/program/vantor.h"
#include "app/version.h"
#include "app/window/vantordlg.h"
#include "capture/capture_cut.h"
#include "capture/overview_job.h"
#include "watch/heatmap_job.h"
#include "watch/log_job.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The screenshot mode writes its one-line errors to the
// standard streams; Qt's notes about the missing desktop session would only
// get in between. Its critical and fatal messages still come through.
void QuietQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "vantor: %s\n", qPrintable(message));
}

// Qt aborts when it finds no display; say plainly what is missing instead.
bool HasDisplay() {
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM");
}

// The stretch --from and --to name in the capture at path, with a line on
// standard error for each bound taken at the capture's edge; false after
// one line saying why there is none. Without either, no stretch.
bool ResolveStretch(const CommandLine& line, const std::string& path,
                    std::optional<CaptureStretch>* stretch) {
    if (!line.stretch.Any())
        return true;
    if (path == "-") {
        std::fprintf(stderr, "vantor: --from and --to need a capture file, not standard input\n");
        return false;
    }
    CFrameTimes times;
    const TimesProblem problem = times.ReadFor(path);
    std::vector<std::string> notes;
    std::string error;
    *stretch = SelectStretch(path, times, line.stretch, &notes, &error);
    for (const std::string& note : notes)
        std::fprintf(stderr, "vantor: %s\n", note.c_str());
    if (!*stretch) {
        // Times refused are why a recorded time cannot be read.
        if (problem)
            error += " (" + DescribeTimesProblem(problem) + ")";
        std::fprintf(stderr, "vantor: %s\n", error.c_str());
        return false;
    }
    return true;
}

int RunCut(const CommandLine& line) {
    std::optional<CaptureStretch> stretch;
    if (!ResolveStretch(line, line.cutPath, &stretch))
        return 2;
    CFrameTimes times;
    if (const TimesProblem problem = times.ReadFor(line.cutPath))
        std::fprintf(stderr, "vantor: %s; the cut is written without times\n",
                     DescribeTimesProblem(problem).c_str());
    if (!stretch) {
        // No bound given: the whole capture, from its first frame.
        StretchRequest all;
        all.from = CaptureTime{};
        std::vector<std::string> notes;
        std::string error;
        stretch = SelectStretch(line.cutPath, times, all, &notes, &error);
        if (!stretch) {
            std::fprintf(stderr, "vantor: %s\n", error.c_str());
            return 2;
        }
    }
    CutResult result;
    std::string error;
    if (!WriteCut(line.cutPath, times, *stretch, line.cutOut, &result, &error)) {
        std::fprintf(stderr, "vantor: %s\n", error.c_str());
        return 2;
    }
    std::fprintf(stderr, "vantor: wrote frames %ld to %ld (%ld frames, %lld bytes) to %s%s\n",
                 stretch->firstNumber, stretch->lastNumber, result.frames, result.bytes,
                 line.cutOut.c_str(),
                 result.timedFrames > 0 ? (" with " + FrameTimesPath(line.cutOut)).c_str() : "");
    return 0;
}

int RunHeatmapOf(const CommandLine& line) {
    const bool capture = LooksLikeCapture(line.heatmapLogs[0]);
    if (capture && line.heatmapLogs.size() > 1) {
        std::fprintf(stderr,
                     "vantor: --heatmap draws one capture, or rtl_power logs; %s is a "
                     "capture\n",
                     line.heatmapLogs[0].c_str());
        return 2;
    }
    if (!capture) {
        if (!line.log.triggers.empty() || line.centerFrequency) {
            std::fprintf(stderr, "vantor: --trigger and --center-frequency belong to the overview "
                                 "of a capture; a log's events come from its events.csv\n");
            return 2;
        }
        return RunHeatmap(line.heatmapLogs, line.heatmapOut, line.display.colorMap, stderr);
    }
    OverviewJob job;
    job.capture = line.heatmapLogs[0];
    job.out = line.heatmapOut;
    job.map = line.display.colorMap;
    job.centreHz = line.centerFrequency;
    job.triggers = line.log.triggers;
    job.triggerFrames = line.log.triggerFrames;
    return RunCaptureHeatmap(job, stderr);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLine line =
        ParseCommandLine(args, CVantorDlg::START_WIDTH, CVantorDlg::START_HEIGHT);
    if (!line.error.empty()) {
        std::fprintf(stderr, "vantor: %s\n", line.error.c_str());
        return 2;
    }
    // --play --from --to: the stretch played.
    std::optional<CaptureStretch> playStretch;
    switch (line.mode) {
    case CommandLine::Help:
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    case CommandLine::Version:
        std::printf("vantor %s\n", VANTOR_VERSION);
        return 0;
    case CommandLine::ListPorts:
        return RunListPorts("/", stdout);
    case CommandLine::Dump: {
        // The core alone: no application object, no display platform.
        std::optional<CaptureStretch> stretch;
        if (!ResolveStretch(line, line.dumpPath, &stretch))
            return 2;
        const CaptureStretch* range = stretch ? &*stretch : nullptr;
        if (line.csv)
            return RunDumpCsv(line.dumpPath, line.levels, stdout, stderr, line.display.view, range);
        return RunDump(line.dumpPath, line.levels, stdout, stderr, line.display.view, range);
    }
    case CommandLine::Export: {
        ExportOptions options;
        options.centreHz = line.centerFrequency;
        options.annotations = line.annotations;
        const std::string out = ExportBase(line.exportPath, line.exportOut);
        if (out.empty()) {
            std::fprintf(stderr, "vantor: --export - needs --output NAME, not only a folder\n");
            return 2;
        }
        std::optional<CaptureStretch> stretch;
        if (!ResolveStretch(line, line.exportPath, &stretch))
            return 2;
        return RunExport(line.exportPath, out, options, stdout, stderr,
                         stretch ? &*stretch : nullptr);
    }
    case CommandLine::Log:
        // The core alone, as --dump: no application object, no display.
        return RunLog(line.log, stdout, stderr);
    case CommandLine::Heatmap:
        return RunHeatmapOf(line);
    case CommandLine::Cut:
        return RunCut(line);
    case CommandLine::Screenshot:
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler(QuietQtNotes);
        break;
    case CommandLine::Run:
        // A stretch of the capture that cannot be had is said first, as the
        // jobs say it.
        if (!line.playPath.empty() && !ResolveStretch(line, line.playPath, &playStretch))
            return 2;
        if (!HasDisplay()) {
            std::fprintf(stderr, "vantor: no display to open the window on (neither DISPLAY "
                                 "nor WAYLAND_DISPLAY is set)\n");
            return 1;
        }
        break;
    }
    if (line.display.scale > 0) {
        // Qt reads the scale when the application starts: the given one
        // alone, the screen's own left out.
        char factor[32];
        std::snprintf(factor, sizeof factor, "%.6g", line.display.scale);
        setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
        setenv("QT_SCALE_FACTOR", factor, 1);
    }
    std::optional<CaptureStretch> stretch;
    if (line.mode == CommandLine::Screenshot && !ResolveStretch(line, line.replayPath, &stretch))
        return 2;
    StartCaptures start;
    std::string error;
    if (!OpenStartCaptures(line, &start, &error)) {
        std::fprintf(stderr, "vantor: %s\n", error.c_str());
        return 2;
    }
    // --play --from --to: the stretch's bytes alone, from its first frame's
    // sync word to its last frame's end.
    if (start.playback && playStretch)
        start.playback->SetStretch(playStretch->firstByte, playStretch->lastEnd);
    std::optional<CDisplayCheck> displayCheck;
    if (line.mode == CommandLine::Run)
        displayCheck.emplace();
    CVantorApp app(argc, argv);
    displayCheck.reset();
    app.SetPortMap(line.portMap);
    app.SetStartCaptures(std::move(start));
    app.SetDisplay(line.display);
    app.SetTriggers(line.log);
    app.SetRemoteOptions(
        {line.remote, line.followRig, line.rigOffset, line.display.view.centreHz.has_value()});
    if (line.mode == CommandLine::Screenshot)
        return RunScreenshot(line.screenshotPath, line.replayPath, line.width, line.height, stderr,
                             line.display, line.annotate, stretch ? &*stretch : nullptr,
                             line.overview, line.log.triggers, line.log.triggerFrames);
    return app.InitInstance();
}
