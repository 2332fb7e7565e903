/*
 * Turns the KEY_HELP table into text: the --help lines with their figures filled in, padded into
 * one column, and the action name of each command. KeyHelpText measures every key first, then
 * builds one line per entry through KeyHelpLine. KeyHelpLine fills placeholders only for the
 * averaging and default-range entries.
 */
#include "app/window/keys.h"

#include "plot/levelrange.h"
#include "plot/viewoptions.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

QString AverageStepList() {
    QStringList steps;
    // Each step is joined with a comma and a space: steps 4 and 16 give "4, 16".
    for (const int step : AVERAGE_STEPS)
        steps << QString::number(step);
    return steps.join(QStringLiteral(", "));
}

QString KeyHelpLine(const KeyHelp& key) {
    const QString help = QString::fromUtf8(key.help);
    switch (key.command) {
    case Command::AverageStep:
        return help.arg(AverageStepList());
    case Command::RangeDefault:
        // Chained arg calls: the first fills %1 with the bottom of a default LevelRange, the
        // second fills %2 with its top.
        return help.arg(LevelRange().bottom).arg(LevelRange().top);
    default:
        // Entries without a placeholder are returned as written, including the mouse gestures
        // marked None.
        return help;
    }
}

QString KeyHelpText(int indent) {
    // First pass: the longest key text, so that every action starts in the same column.
    int width = 0;
    for (const KeyHelp& key : KEY_HELP)
        width = std::max(width, static_cast<int>(std::strlen(key.keys)));
    QString text;
    for (const KeyHelp& key : KEY_HELP) {
        // Each key is padded to the widest plus two. The widest is "Shift+right click", 17 long,
        // so every key takes 19 and "F1" is followed by 17 spaces.
        text += QString(indent, QLatin1Char(' ')) +
                QString::fromUtf8(key.keys).leftJustified(width + 2) + KeyHelpLine(key) +
                QLatin1Char('\n');
    }
    return text;
}

const char* CommandId(Command command) {
    switch (command) {
    // None starts no action, so it has no name.
    case Command::None:
        return "";
    case Command::About:
        return "about";
    case Command::Menu:
        return "menu-key";
    case Command::Pause:
        return "pause";
    case Command::Record:
        return "record";
    case Command::Save:
        return "save";
    case Command::SaveCaptioned:
        return "save-captioned";
    case Command::AverageStep:
        return "average";
    case Command::AverageOff:
        return "average-off";
    case Command::MaxHold:
        return "max-hold";
    case Command::MinHold:
        return "min-hold";
    case Command::ResetLevels:
        return "reset-levels";
    case Command::Snr:
        return "snr";
    case Command::RangeFit:
        return "range-fit";
    case Command::RangeDefault:
        return "range-default";
    case Command::RangeUp:
        return "range-up";
    case Command::RangeDown:
        return "range-down";
    case Command::RangeNarrow:
        return "range-narrow";
    case Command::RangeWiden:
        return "range-widen";
    case Command::ClearMarkers:
        return "clear-markers";
    case Command::ColorMap:
        return "color-map";
    case Command::TimeScale:
        return "time-scale";
    case Command::ColorFit:
        return "color-fit";
    case Command::FrameBack:
        return "frame-back";
    case Command::FrameForward:
        return "frame-forward";
    case Command::Back10s:
        return "back-10s";
    case Command::Forward10s:
        return "forward-10s";
    case Command::Back1Min:
        return "back-1min";
    case Command::Forward1Min:
        return "forward-1min";
    case Command::ToStart:
        return "to-start";
    case Command::ToEnd:
        return "to-end";
    case Command::GoTo:
        return "go-to";
    case Command::Overview:
        return "overview";
    case Command::PreviousEvent:
        return "previous-event";
    case Command::NextEvent:
        return "next-event";
    }
    // Reached only by a value outside the enumerators, all of which the switch lists.
    return "";
}
