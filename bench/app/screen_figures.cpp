// Runs the program's window on the display the environment gives it (an X
// server through QT_QPA_PLATFORM=xcb and DISPLAY, unlike run_figures, which
// stays offscreen), connected to a port given on the command line, and prints
// what the live window costs once frames flow: the share of one core, the
// context switches per second and the resident memory.
//
//   screen_figures --port PATH [--size WxH] [--seconds S] [--settle S]
//                  [--instrument on] [--caret steady]
//
// --instrument on measures the spectrum as an instrument: averaging over 64
// frames, max hold and both markers on.
// --caret steady keeps the COM box's text cursor from blinking, so that a
// run can be set against a build whose window started with the focus
// elsewhere.
// --size is in logical pixels; QT_SCALE_FACTOR gives the device pixels per
// logical one. Measures for S seconds (default 30) after the first frame and
// a further settling time (default 3 s, so that start-up is not counted).
#include "app/window/vantordlg.h"
#include "process_figures.h"
#include "window_support.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The program's window, counting its paints.
class CountedWindow : public CVantorDlg {
public:
    long paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        CVantorDlg::paintEvent(event);
        ++paints;
    }
};

struct Options {
    std::string port;
    int width = CVantorDlg::START_WIDTH;
    int height = CVantorDlg::START_HEIGHT;
    double seconds = 30;
    double settle = 3;
    bool instrument = false;
    bool steadyCaret = false;
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--port")
            options.port = value;
        else if (name == "--seconds")
            options.seconds = std::strtod(value, nullptr);
        else if (name == "--settle")
            options.settle = std::strtod(value, nullptr);
        else if (name == "--instrument")
            options.instrument = std::string(value) == "on";
        else if (name == "--caret")
            options.steadyCaret = std::string(value) == "steady";
        else if (name == "--size") {
            if (std::sscanf(value, "%dx%d", &options.width, &options.height) != 2)
                return false;
        } else
            return false;
    }
    return argc % 2 == 1 && !options.port.empty();
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: screen_figures --port PATH [--size WxH] [--seconds S] "
                             "[--settle S] [--instrument on] [--caret steady]\n");
        return 2;
    }
    int qtArgc = 1;
    CVantorApp app(qtArgc, argv);
    if (options.steadyCaret)
        QApplication::setCursorFlashTime(0);
    CountedWindow window;
    if (options.instrument)
        window.SetViewOptions(InstrumentOptions());
    window.resize(options.width, options.height);
    ShowExposed(window);
    const double dpr = window.devicePixelRatioF();
    const int deviceWidth = static_cast<int>(window.width() * dpr);
    const int deviceHeight = static_cast<int>(window.height() * dpr);

    window.findChild<QLineEdit*>("com")->setText(QString::fromLocal8Bit(options.port.c_str()));
    window.findChild<QPushButton*>("connect")->click();
    if (!window.Stream().IsLive()) {
        std::fprintf(stderr, "screen_figures: cannot open %s\n", options.port.c_str());
        return 1;
    }

    // Waiting for the first frame, settling, measuring: each step starts
    // the next from a single-shot timer or the first frame itself, so that
    // nothing but the window wakes the process while it is measured.
    double cpuAtStart = 0;
    long switchesAtStart = 0;
    long framesAtStart = 0;
    long paintsAtStart = 0;
    Clock::time_point measureStart;
    int status = 0;
    bool framesFlow = false;
    auto finish = [&] {
        const double elapsed = SecondsSince(measureStart);
        const double cpu = CpuSeconds() - cpuAtStart;
        const long frames = window.Stream().Receiver().FramesCompleted() - framesAtStart;
        std::printf("%s%s %dx%d device px (scale %g), %.0f s: %.2f frames/s, %.2f paints/s, "
                    "CPU %.2f %% of one core (%.2f ms per frame), %.0f context switches/s, "
                    "resident %.1f MB (peak %.1f MB)\n",
                    qPrintable(QGuiApplication::platformName()),
                    options.instrument ? " (avg 64, max hold, markers)" : "", deviceWidth,
                    deviceHeight, dpr, elapsed, frames / elapsed,
                    (window.paints - paintsAtStart) / elapsed, 100.0 * cpu / elapsed,
                    frames > 0 ? 1e3 * cpu / frames : 0.0,
                    (ContextSwitches() - switchesAtStart) / elapsed, ResidentMegabytes(),
                    ResidentMegabytes("VmHWM:"));
        std::fflush(stdout);
        app.quit();
    };
    auto measure = [&] {
        measureStart = Clock::now();
        cpuAtStart = CpuSeconds();
        switchesAtStart = ContextSwitches();
        framesAtStart = window.Stream().Receiver().FramesCompleted();
        paintsAtStart = window.paints;
        QTimer::singleShot(static_cast<int>(options.seconds * 1000), &app, finish);
    };
    QTimer noFrame;
    noFrame.setSingleShot(true);
    QObject::connect(&noFrame, &QTimer::timeout, [&] {
        std::fprintf(stderr, "screen_figures: no frame within 10 s\n");
        status = 1;
        app.quit();
    });
    noFrame.start(10000);
    window.SetFrameObserver([&] {
        if (framesFlow)
            return;
        framesFlow = true;
        noFrame.stop();
        QTimer::singleShot(static_cast<int>(options.settle * 1000), &app, measure);
    });
    app.exec();
    return status;
}
