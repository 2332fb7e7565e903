#pragma once
// The window's keys beyond the mouse and the controls: one list, shown in
// the about box (translated) and in --help (as written here).
#include <QCoreApplication>
#include <QString>

struct KeyHelp {
    const char* keys;
    const char* action;
};

inline constexpr KeyHelp KEY_HELP[] = {
    {"F1", QT_TRANSLATE_NOOP("Keys", "about Vantor")},
    {"Ctrl+Space, Pause", QT_TRANSLATE_NOOP("Keys", "pause playback, or hold the picture")},
    {"Ctrl+R", QT_TRANSLATE_NOOP("Keys", "start or stop recording (Documents)")},
    {"Ctrl+S", QT_TRANSLATE_NOOP("Keys", "save the picture as PNG (Pictures)")},
};

// One line per key, "keys  action", the keys padded to one column, in
// English for --help.
QString KeyHelpText(int indent = 0);
// The same as a two-column table in rich text, translated, for the about box.
QString KeyHelpTable();
