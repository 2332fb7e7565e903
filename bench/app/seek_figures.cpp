// Seeking in a day-long capture, in the program's window on Qt's offscreen
// platform: makes a capture of FRAMES frames (a day at the line rate by
// default: 324 000 frames, 2 GB) with its times file, plays it as
// `vantor --play` does, and prints the time to the first frame shown, the
// time until the index is whole with and without the times file, the index's
// memory per frame, and the median and worst of 100 seeks to random times
// (from the go-to box's answer to the frame drawn). The capture is removed
// at the end.
//
//   seek_figures DIR [FRAMES]
//
// DIR must have room for the capture (FRAMES x 6147 bytes, and 40 bytes a
// frame for its times).
#include "app/window/vantordlg.h"
#include "capture/frame_indexer.h"
#include "link/capture_playback.h"
#include "link/frame_times.h"
#include "sim/frames.h"
#include "window_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// A day at the line rate.
constexpr long kDayFrames = 324000;
// Distinct frames the simulator makes; the capture repeats them.
constexpr int kDistinct = 997;
constexpr int kSeeks = 100;

double Seconds(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// The capture and its times: a frame every frame's time at the line rate
// from 2026-12-15T00:00:00Z.
void WriteCapture(const std::string& path, long frames) {
    SimOptions options;
    options.tones = {{100, 1000.0}, {-37, 300.0}, {250, 50.0}};
    options.noise = 10.0;
    CSimFrames sim(options);
    std::vector<unsigned char> distinct;
    for (int i = 0; i < kDistinct; ++i) {
        const std::vector<unsigned char>& frame = sim.Next();
        distinct.insert(distinct.end(), frame.begin(), frame.end());
    }
    std::ofstream capture(path, std::ios::binary);
    std::ofstream times(FrameTimesPath(path));
    const auto start = WallClock::time_point(std::chrono::seconds(1797292800));
    for (long i = 0; i < frames; ++i) {
        capture.write(reinterpret_cast<const char*>(distinct.data()) +
                          (i % kDistinct) * static_cast<long>(FRAME_BYTES),
                      FRAME_BYTES);
        const long long end = (i + 1) * static_cast<long long>(FRAME_BYTES);
        times << end << ' '
              << FormatUtc(start + std::chrono::microseconds(end * 1000000 / LINE_BYTES_PER_SECOND))
              << '\n';
    }
}

double IndexSeconds(const std::string& path, long* frames) {
    QElapsedTimer clock;
    clock.start();
    CFrameIndex index;
    std::atomic<bool> stop{false};
    CFrameIndexer::Build(path, index, stop);
    *frames = index.Size();
    return Seconds(clock);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: seek_figures DIR [FRAMES]\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/seek_figures.cap";
    const long frames = argc > 2 ? std::atol(argv[2]) : kDayFrames;
    UseOffscreenPlatform();
    int qtArgc = 1;
    CVantorApp app(qtArgc, argv);

    QElapsedTimer clock;
    clock.start();
    WriteCapture(path, frames);
    std::printf("capture: %ld frames, %.2f GB, written in %.1f s\n", frames,
                frames * static_cast<double>(FRAME_BYTES) / 1e9, Seconds(clock));

    CVantorDlg window;
    ShowExposed(window);
    long shown = 0;
    window.SetFrameObserver([&] { ++shown; });
    auto playback = std::make_unique<CCapturePlayback>();
    std::string error;
    if (!playback->Open(path, 1.0, false, &error)) {
        std::fprintf(stderr, "seek_figures: %s\n", error.c_str());
        return 2;
    }
    clock.restart();
    window.StartPlayback(std::move(playback), QStringLiteral("capture"));
    while (shown == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    window.repaint();
    std::printf("first frame drawn:      %7.3f s\n", Seconds(clock));
    const CFrameIndex& index = *window.Stream().PlayIndex();
    while (!index.Complete())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("index whole (times):    %7.3f s, while playing\n", Seconds(clock));
    std::printf("index memory:           %7.2f bytes a frame (%ld frames)\n",
                static_cast<double>(index.MemoryBytes()) / static_cast<double>(index.Size()),
                index.Size());

    // Random times into the capture through the go-to box: from its answer
    // to the frame landed on drawn.
    std::mt19937 random(1);
    std::uniform_int_distribution<long> second(0, frames * FRAME_BYTES / LINE_BYTES_PER_SECOND);
    std::vector<double> seeks;
    for (int i = 0; i < kSeeks; ++i) {
        const long at = second(random);
        const QString text =
            QStringLiteral("%1:%2:%3").arg(at / 3600).arg(at / 60 % 60).arg(at % 60);
        QElapsedTimer seek;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            box->setTextValue(text);
            seek.start();
            box->accept();
        });
        window.Run(Command::GoTo);
        window.repaint();
        seeks.push_back(Seconds(seek));
    }
    std::sort(seeks.begin(), seeks.end());
    std::printf("seek to a random time:  %7.1f ms median, %.1f ms worst of %d\n",
                seeks[seeks.size() / 2] * 1000, seeks.back() * 1000, kSeeks);

    long indexed = 0;
    std::printf("index alone (times):    %7.3f s\n", IndexSeconds(path, &indexed));
    std::rename(FrameTimesPath(path).c_str(), (path + ".aside").c_str());
    std::printf("index alone (scan):     %7.3f s\n", IndexSeconds(path, &indexed));
    std::remove((path + ".aside").c_str());
    std::remove(path.c_str());
    return 0;
}
