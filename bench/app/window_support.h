#pragma once
// What the programs that measure the Qt window share: the program's own
// application object on Qt's offscreen platform, a shown and exposed window,
// and the device's byte stream as the simulator makes it.
#include "app/program/vantor.h"
#include "plot/viewoptions.h"
#include "sim/demo_signal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <vector>

// Call before the application object is made.
// The spectrum as an instrument, as the cost figures measure it: averaging
// over 64 frames, max hold and both markers.
inline ViewOptions InstrumentOptions() {
    ViewOptions options;
    options.average = 64;
    options.maxHold = true;
    options.markers = Markers{612, 475};
    return options;
}

inline void UseOffscreenPlatform() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Shows the window and lets the platform put it on its screen, so that
// updates and repaints reach the real paint path.
inline void ShowExposed(QWidget& window) {
    window.show();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (window.windowHandle() && window.windowHandle()->isExposed())
            break;
    }
    QCoreApplication::processEvents();
}

// `frames` whole frames back to back of a strong tone, a weaker one and
// noise, encoded in the wire format.
inline std::vector<unsigned char> SimulatorStream(int frames) {
    SimOptions options;
    options.tones = {{100, 1000.0}, {-37, 300.0}, {250, 50.0}};
    options.noise = 10.0;
    return FrameStream(options, frames);
}
