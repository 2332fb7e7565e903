// Runs the program's window as the program does (its application object, the
// window, the connect button, the 10 ms timer reading the port) on Qt's
// offscreen platform, connected to a port given on the command line, and
// prints what it costs: the time from process start to the first paint, and
// at chosen times the frames received, the resident memory and the share of
// one core used since connecting.
//
//   run_figures --port PATH [--seconds S] [--frames N] [--at T1,T2,...]
//               [--stall S] [--size WxH]
//
// Stops after S seconds (default 60), or once N frames have arrived; a
// stream that brings no frame for --stall seconds (default 10) before then
// is reported and ends the run with status 1.
#include "app/window/vantordlg.h"
#include "process_figures.h"
#include "window_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// How long this process has existed, from the kernel's record of its start
// (in clock ticks, so to 10 ms at the usual 100 Hz).
double SecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 22; counting starts after the command name, which may hold blanks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        fields >> field;
    const double started = std::strtod(field.c_str(), nullptr) / sysconf(_SC_CLK_TCK);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - started;
}

// The program's window, noting when it was first painted.
class TimedWindow : public CVantorDlg {
public:
    double firstPaintFromStart = -1;
    double firstPaintFromMain = -1;
    Clock::time_point mainEntered;

protected:
    void paintEvent(QPaintEvent* event) override {
        CVantorDlg::paintEvent(event);
        if (firstPaintFromStart < 0) {
            firstPaintFromStart = SecondsSinceProcessStart();
            firstPaintFromMain = SecondsSince(mainEntered);
        }
    }
};

struct Options {
    std::string port;
    double seconds = 60;
    long frames = -1;
    std::set<double> at;
    double stall = 10;
    int width = CVantorDlg::START_WIDTH;
    int height = CVantorDlg::START_HEIGHT;
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--port") {
            options.port = value;
        } else if (name == "--seconds") {
            options.seconds = std::strtod(value, nullptr);
        } else if (name == "--frames") {
            options.frames = std::strtol(value, nullptr, 10);
        } else if (name == "--stall") {
            options.stall = std::strtod(value, nullptr);
        } else if (name == "--at") {
            std::istringstream list(value);
            std::string item;
            while (std::getline(list, item, ','))
                options.at.insert(std::strtod(item.c_str(), nullptr));
        } else if (name == "--size") {
            if (std::sscanf(value, "%dx%d", &options.width, &options.height) != 2)
                return false;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options.port.empty();
}

} // namespace

int main(int argc, char** argv) {
    const Clock::time_point mainEntered = Clock::now();
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: run_figures --port PATH [--seconds S] [--frames N] "
                             "[--at T1,T2,...] [--stall S] [--size WxH]\n");
        return 2;
    }
    UseOffscreenPlatform();
    int qtArgc = 1;
    CVantorApp app(qtArgc, argv);
    TimedWindow window;
    window.mainEntered = mainEntered;
    window.resize(options.width, options.height);
    ShowExposed(window);
    while (window.firstPaintFromStart < 0 && SecondsSince(mainEntered) < 5)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("first paint: %.0f ms after process start (%.0f ms after main)\n",
                window.firstPaintFromStart * 1e3, window.firstPaintFromMain * 1e3);

    window.findChild<QLineEdit*>("com")->setText(QString::fromLocal8Bit(options.port.c_str()));
    window.findChild<QPushButton*>("connect")->click();
    if (!window.Stream().IsLive()) {
        std::fprintf(stderr, "run_figures: cannot open %s\n", options.port.c_str());
        return 1;
    }
    const Clock::time_point connected = Clock::now();
    const double cpuAtConnect = CpuSeconds();
    auto report = [&](const char* when) {
        const double elapsed = SecondsSince(connected);
        std::printf("%s %.0f s: frames %ld, resident %.1f MB (peak %.1f MB), CPU %.2f %% of one "
                    "core\n",
                    when, elapsed, window.Stream().Receiver().FramesCompleted(),
                    ResidentMegabytes(), ResidentMegabytes("VmHWM:"),
                    100.0 * (CpuSeconds() - cpuAtConnect) / elapsed);
        std::fflush(stdout);
    };

    int status = 0;
    long lastFrames = 0;
    Clock::time_point lastFrameAt = connected;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const double elapsed = SecondsSince(connected);
        while (!options.at.empty() && *options.at.begin() <= elapsed) {
            options.at.erase(options.at.begin());
            report("at");
        }
        if (window.Stream().Receiver().FramesCompleted() != lastFrames) {
            lastFrames = window.Stream().Receiver().FramesCompleted();
            lastFrameAt = Clock::now();
        }
        if (options.frames >= 0 && lastFrames >= options.frames) {
            report("all frames received at");
            app.quit();
        } else if (elapsed >= options.seconds) {
            report("end at");
            app.quit();
        } else if (SecondsSince(lastFrameAt) > options.stall) {
            report("stalled at");
            status = 1;
            app.quit();
        }
    });
    // Seldom, so that watching adds little to what is measured.
    watch.start(200);
    app.exec();
    return status;
}
