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

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLine line =
        ParseCommandLine(args, CVantorDlg::START_WIDTH, CVantorDlg::START_HEIGHT);
    if (!line.error.empty()) {
        std::fprintf(stderr, "vantor: %s\n", line.error.c_str());
        return 2;
    }
    switch (line.mode) {
    case CommandLine::Help:
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    case CommandLine::Version:
        std::printf("vantor %s\n", VANTOR_VERSION);
        return 0;
    case CommandLine::ListPorts:
        return RunListPorts("/", stdout);
    case CommandLine::Dump:
        // The core alone: no application object, no display platform.
        if (line.csv)
            return RunDumpCsv(line.dumpPath, line.levels, stdout, stderr, line.display.view);
        return RunDump(line.dumpPath, line.levels, stdout, stderr, line.display.view);
    case CommandLine::Export: {
        ExportOptions options;
        options.centreHz = line.centerFrequency;
        options.annotations = line.annotations;
        const std::string out = ExportBase(line.exportPath, line.exportOut);
        if (out.empty()) {
            std::fprintf(stderr, "vantor: --export - needs --output NAME, not only a folder\n");
            return 2;
        }
        return RunExport(line.exportPath, out, options, stdout, stderr);
    }
    case CommandLine::Log:
        // The core alone, as --dump: no application object, no display.
        return RunLog(line.log, stdout, stderr);
    case CommandLine::Heatmap:
        return RunHeatmap(line.heatmapLogs, line.heatmapOut, line.display.colorMap, stderr);
    case CommandLine::Screenshot:
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler(QuietQtNotes);
        break;
    case CommandLine::Run:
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
    StartCaptures start;
    std::string error;
    if (!OpenStartCaptures(line, &start, &error)) {
        std::fprintf(stderr, "vantor: %s\n", error.c_str());
        return 2;
    }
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
                             line.display, line.annotate);
    return app.InitInstance();
}
