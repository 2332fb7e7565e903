#pragma once
// The window's keys beyond the mouse and the controls: one list, shown in
// the about box in the user's language and in --help in English, as the
// command line always speaks.
#include "app/strings.h"

#include <QString>

struct KeyHelp {
    const char* keys;
    const char* help; // for --help
    const char* text; // for the about box, through UiText
};

inline constexpr KeyHelp KEY_HELP[] = {
    {"F1", "opens the about box (version, build and these keys)", TEXT_KEY_ABOUT},
    {"Ctrl+Space", "pause playback, or hold the live picture", TEXT_KEY_PAUSE},
    {"Pause", "the same as Ctrl+Space", TEXT_KEY_PAUSE},
    {"Ctrl+R", "start or stop recording into the documents folder", TEXT_KEY_RECORD},
    {"Ctrl+S", "save the window as a PNG in the pictures folder", TEXT_KEY_SAVE},
    {"Ctrl+Shift+S", "the same with a caption: time, source, span and display settings",
     TEXT_KEY_SAVE_CAPTIONED},
    {"Ctrl+M", "the waterfall's next colour map (for new lines)", TEXT_KEY_COLOR_MAP},
    {"Ctrl+T", "show or hide the time of the waterfall's lines", TEXT_KEY_TIME_SCALE},
    {"Ctrl+F", "fit the waterfall's colours to the noise floor", TEXT_KEY_COLOR_FIT},
};

// One line per key, "key  action", the keys padded to one column.
QString KeyHelpText(int indent = 0);
