// Plays a capture in the program's window as `vantor --play FILE --speed X
// --loop` does (the 10 ms timer, the receiver, the views and their paints, on
// Qt's offscreen platform, on the real clock) and prints, for each speed, the
// frames per second the window took against what that speed asks for, and
// the share of one core it used.
//
//   playback_figures FILE [SECONDS] [SPEED...]
//
// Defaults: 3 seconds each at 1, 10, 100 and 1000 times the line rate.
#include "app/window/vantordlg.h"
#include "link/capture_playback.h"
#include "window_support.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: playback_figures FILE [SECONDS] [SPEED...]\n");
        return 2;
    }
    const std::string path = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    std::vector<double> speeds;
    for (int i = 3; i < argc; ++i)
        speeds.push_back(std::atof(argv[i]));
    if (speeds.empty())
        speeds = {1.0, 10.0, 100.0, 1000.0};

    UseOffscreenPlatform();
    int qtArgc = 1;
    CVantorApp app(qtArgc, argv);
    std::printf("%8s %12s %12s %10s\n", "speed", "asked fr/s", "taken fr/s", "CPU %");
    for (const double speed : speeds) {
        CVantorDlg window;
        ShowExposed(window);
        auto playback = std::make_unique<CCapturePlayback>();
        std::string error;
        if (!playback->Open(path, speed, true, &error)) {
            std::fprintf(stderr, "playback_figures: %s\n", error.c_str());
            return 2;
        }
        window.StartPlayback(std::move(playback), QStringLiteral("capture"));
        const double cpuBefore = CpuSeconds();
        QElapsedTimer clock;
        clock.start();
        // Waits in the event loop, as the program does, so the CPU share is
        // the window's and not a polling loop's.
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
        loop.exec();
        const double elapsed = static_cast<double>(clock.elapsed()) / 1000.0;
        const double asked = LINE_BYTES_PER_SECOND * speed / FRAME_BYTES;
        std::printf("%8g %12.1f %12.1f %10.0f\n", speed, asked,
                    static_cast<double>(window.Stream().Receiver().FramesCompleted()) / elapsed,
                    100.0 * (CpuSeconds() - cpuBefore) / elapsed);
    }
    return 0;
}
