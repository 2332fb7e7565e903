#pragma once
// Opening the display the window is to appear on. Qt aborts the process when
// no platform can start (no X server at DISPLAY, no Wayland compositor); the
// user gets one line naming the display and status 1 instead.
#include <QtGlobal>

// While alive, a fatal message from Qt ends the process with that line and
// status 1, and Qt's notes are held back; afterwards they are printed and
// the previous handling of Qt's messages returns.
class CDisplayCheck {
public:
    CDisplayCheck();
    ~CDisplayCheck();
    CDisplayCheck(const CDisplayCheck&) = delete;
    CDisplayCheck& operator=(const CDisplayCheck&) = delete;

private:
    QtMessageHandler m_previous;
};

// The display the window would open on, for the message: DISPLAY, else
// WAYLAND_DISPLAY, else the platform named by QT_QPA_PLATFORM.
const char* DisplayName();
