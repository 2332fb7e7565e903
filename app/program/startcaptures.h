#pragma once
// What the command line gives the window to start with besides a device
// and the display settings: a recording (--record) and a capture to play
// (--play). Both are checked before the window shows, so that a file that
// cannot be used ends the program with its reason instead of opening a
// window that cannot do what was asked. The capture is opened then; the
// recording's file is made only when the first bytes come, so that a run
// that receives nothing leaves none behind.
#include "app/program/commandline.h"
#include "link/capture_playback.h"
#include "link/capture_writer.h"

#include <memory>
#include <string>

struct StartCaptures {
    // The new file to record into, or empty.
    std::string recordPath;
    std::unique_ptr<CCapturePlayback> playback;
    // The played capture's file name, for the title.
    std::string playName;
};

// False, with one line in *error, when the recording's file could not be
// created (its name is taken, its folder takes no file) or the capture
// cannot be played.
bool OpenStartCaptures(const CommandLine& line, StartCaptures* start, std::string* error);

class CVantorDlg;
// Hands them to the window.
void ApplyStartCaptures(StartCaptures start, CVantorDlg& dlg);
