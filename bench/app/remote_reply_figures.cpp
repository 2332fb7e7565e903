// How long a remote-control client waits for its reply while the window
// shows a capture at the line rate on a 1920x1080 client area: the window
// plays it as `vantor --play FILE --loop --remote PORT` does (on Qt's
// offscreen platform, on the real clock), and a client on a loopback
// connection asks "f" and "l STRENGTH" in turn at uneven intervals, so that
// its questions land anywhere between and during the paints. Prints the
// median, the 99th percentile and the largest wait of each. The goal: a
// reply within 50 ms.
//
//   remote_reply_figures FILE [QUESTIONS]
#include "app/program/remotecontrol.h"
#include "app/window/vantordlg.h"
#include "link/capture_playback.h"
#include "window_support.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Turns the event loop for `ms` milliseconds.
void Wait(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, ms - clock.elapsed());
}

void Print(const char* question, std::vector<double> waits) {
    std::sort(waits.begin(), waits.end());
    const auto at = [&](double share) {
        return waits[std::min(waits.size() - 1, static_cast<std::size_t>(share * waits.size()))];
    };
    std::printf("%-12s %8zu %10.2f %10.2f %10.2f\n", question, waits.size(), at(0.5), at(0.99),
                waits.back());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: remote_reply_figures FILE [QUESTIONS]\n");
        return 2;
    }
    const int questions = argc > 2 ? std::max(2, std::atoi(argv[2])) : 200;

    UseOffscreenPlatform();
    int qtArgc = 1;
    CVantorApp app(qtArgc, argv);
    CVantorDlg window;
    window.resize(1920, 1080);
    ShowExposed(window);
    auto playback = std::make_unique<CCapturePlayback>();
    std::string error;
    if (!playback->Open(argv[1], 1.0, true, &error)) {
        std::fprintf(stderr, "remote_reply_figures: %s\n", error.c_str());
        return 2;
    }
    window.StartPlayback(std::move(playback), QStringLiteral("capture"));

    RemoteOptions options;
    options.listen = "0";
    CWindowRemote remote(window, options);
    if (!remote.Start(&error)) {
        std::fprintf(stderr, "remote_reply_figures: %s\n", error.c_str());
        return 2;
    }
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, remote.Port());
    if (!client.waitForConnected(5000)) {
        std::fprintf(stderr, "remote_reply_figures: cannot connect\n");
        return 2;
    }
    // A few frames first, so that the views show a picture.
    Wait(1500);

    std::mt19937 random(7356);
    std::vector<double> waits[2];
    const char* const asks[2] = {"f\n", "l STRENGTH\n"};
    for (int i = 0; i < questions; ++i) {
        const int which = i % 2;
        QElapsedTimer clock;
        clock.start();
        client.write(asks[which]);
        while (!client.canReadLine() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        waits[which].push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        client.readAll();
        Wait(static_cast<int>(random() % 60));
    }
    std::printf("window %dx%d, frames received %ld\n", window.width(), window.height(),
                window.Stream().Receiver().FramesCompleted());
    std::printf("%-12s %8s %10s %10s %10s\n", "question", "asked", "median ms", "99% ms",
                "largest ms");
    Print("f", waits[0]);
    Print("l STRENGTH", waits[1]);
    return 0;
}
