#pragma once
// The window's commands and their keys: one list, from which the window
// makes its shortcuts and its menu, and which the about box shows in the
// user's language and --help in English, as the command line always speaks.
#include "app/strings.h"

#include <QString>

// What a key or a menu item does. None marks a mouse gesture the list
// explains but no key starts.
enum class Command {
    None,
    About,
    Menu,
    Pause,
    Record,
    Save,
    SaveCaptioned,
    AverageStep,
    AverageOff,
    MaxHold,
    MinHold,
    ResetLevels,
    Snr,
    RangeFit,
    RangeDefault,
    RangeUp,
    RangeDown,
    RangeNarrow,
    RangeWiden,
    ClearMarkers,
    ColorMap,
    TimeScale,
    ColorFit,
    FrameBack,
    FrameForward,
    Back10s,
    Forward10s,
    Back1Min,
    Forward1Min,
    ToStart,
    ToEnd,
    GoTo,
    Overview,
    PreviousEvent,
    NextEvent,
};

struct KeyHelp {
    Command command;
    // In Qt's portable notation, which QKeySequence reads back.
    const char* keys;
    // For --help; a %1 (and %2) stands for figures kept elsewhere, which
    // KeyHelpLine fills in.
    const char* help;
    const char* text; // for the about box and the menu, through UiText
};

inline constexpr KeyHelp KEY_HELP[] = {
    {Command::About, "F1", "opens the about box (version, build and these keys)", TEXT_KEY_ABOUT},
    {Command::Menu, "Shift+F10", "opens the menu of these commands", TEXT_KEY_MENU},
    {Command::Menu, "Menu", "the same as Shift+F10 (so does a right click on the controls' strip)",
     TEXT_KEY_MENU},
    {Command::Pause, "Ctrl+Space", "pause playback, or hold the live picture", TEXT_KEY_PAUSE},
    {Command::Pause, "Pause", "the same as Ctrl+Space", TEXT_KEY_PAUSE},
    {Command::Record, "Ctrl+R", "start or stop recording into the documents folder",
     TEXT_KEY_RECORD},
    {Command::Save, "Ctrl+S", "save the window as a PNG in the pictures folder", TEXT_KEY_SAVE},
    {Command::SaveCaptioned, "Ctrl+Shift+S",
     "the same with a caption: time, source, span and display settings", TEXT_KEY_SAVE_CAPTIONED},
    {Command::AverageStep, "F2", "average the spectrum over %1 frames, then off, in turn",
     TEXT_KEY_AVERAGE},
    {Command::AverageOff, "Shift+F2", "averaging off", TEXT_KEY_AVERAGE_OFF},
    {Command::MaxHold, "F3", "max hold on or off", TEXT_KEY_MAX_HOLD},
    {Command::MinHold, "F4", "min hold on or off", TEXT_KEY_MIN_HOLD},
    {Command::ResetLevels, "F5", "start the average and the holds afresh", TEXT_KEY_RESET_LEVELS},
    {Command::Snr, "F6", "noise floor and each listed peak's SNR on or off", TEXT_KEY_SNR},
    {Command::RangeFit, "F7", "fit the spectrum's level range to the noise floor and the peaks",
     TEXT_KEY_RANGE_FIT},
    {Command::RangeDefault, "Shift+F7", "the spectrum's level range back to %1 to %2 dB",
     TEXT_KEY_RANGE_DEFAULT},
    {Command::RangeUp, "Ctrl+Up", "the level range 10 dB up", TEXT_KEY_RANGE_UP},
    {Command::RangeDown, "Ctrl+Down", "the level range 10 dB down", TEXT_KEY_RANGE_DOWN},
    {Command::RangeNarrow, "Ctrl+PgUp", "the level range 10 dB narrower at either end",
     TEXT_KEY_RANGE_NARROW},
    {Command::RangeWiden, "Ctrl+PgDown", "the level range 10 dB wider at either end",
     TEXT_KEY_RANGE_WIDEN},
    {Command::None, "Shift+click", "sets marker A on the strongest bin near the pointer",
     TEXT_KEY_MARKER_A},
    {Command::None, "Shift+right click", "sets marker B", TEXT_KEY_MARKER_B},
    {Command::ClearMarkers, "F8", "removes the markers", TEXT_KEY_CLEAR_MARKERS},
    {Command::ColorMap, "Ctrl+M", "the waterfall's next colour map (for new lines)",
     TEXT_KEY_COLOR_MAP},
    {Command::TimeScale, "Ctrl+T", "show or hide the time of the waterfall's lines",
     TEXT_KEY_TIME_SCALE},
    {Command::ColorFit, "Ctrl+F", "fit the waterfall's colours to the noise floor",
     TEXT_KEY_COLOR_FIT},
    {Command::FrameBack, "Alt+,", "a capture played: pause, then one frame back",
     TEXT_KEY_FRAME_BACK},
    {Command::FrameForward, "Alt+.", "a capture played: pause, then one frame on",
     TEXT_KEY_FRAME_FORWARD},
    {Command::Back10s, "Alt+Left", "a capture played: 10 seconds back", TEXT_KEY_BACK_10S},
    {Command::Forward10s, "Alt+Right", "a capture played: 10 seconds on", TEXT_KEY_FORWARD_10S},
    {Command::Back1Min, "Alt+Shift+Left", "a capture played: 1 minute back", TEXT_KEY_BACK_1MIN},
    {Command::Forward1Min, "Alt+Shift+Right", "a capture played: 1 minute on",
     TEXT_KEY_FORWARD_1MIN},
    {Command::ToStart, "Alt+Home", "a capture played: its first frame", TEXT_KEY_TO_START},
    {Command::ToEnd, "Alt+End", "a capture played: its last frame", TEXT_KEY_TO_END},
    {Command::GoTo, "Ctrl+G",
     "a capture played: go to a time into it (1:23:45) or, with its times, recorded "
     "(2026-12-15 03:12:00)",
     TEXT_KEY_GO_TO},
    {Command::Overview, "Ctrl+O",
     "a capture played: the whole capture at a glance in the waterfall's place, or the live "
     "waterfall back; a click on it goes there",
     TEXT_KEY_OVERVIEW},
    {Command::PreviousEvent, "Alt+PgUp",
     "a capture played with --trigger: the first frame of the event before the one shown",
     TEXT_KEY_PREVIOUS_EVENT},
    {Command::NextEvent, "Alt+PgDown",
     "a capture played with --trigger: the first frame of the next event", TEXT_KEY_NEXT_EVENT},
};

// The name of the command's action, by which it can be found.
const char* CommandId(Command command);

// The averaging key's steps as a list: "4, 16, 64".
QString AverageStepList();
// The key's --help text with its figures: the averaging steps, the default
// level range.
QString KeyHelpLine(const KeyHelp& key);

// One line per key, "key  action", the keys padded to one column.
QString KeyHelpText(int indent = 0);
