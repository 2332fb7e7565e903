// What the window's commands do (the keys and the menu share them), and the
// menu itself: the context-menu key, Shift+F10, or a right click on the
// controls' strip opens it, each item with its state and its key.
#include "app/strings.h"
#include "app/window/aboutdlg.h"
#include "app/window/keys.h"
#include "app/window/trackbar.h"
#include "app/window/vantordlg.h"
#include "plot/timescale.h"

#include <QAction>
#include <QMenu>

// Commands fall into two groups. Those that act at once return from inside the switch. Those that
// change view options edit a copy and break out, so one call at the end applies the change.
void CVantorDlg::Run(Command command) {
    // A copy of the canvas's options; the cases that return leave it unused.
    ViewOptions options = m_canvas.GetViewOptions();
    switch (command) {
    case Command::None:
        return;
    case Command::About: {
        CAboutDlg about(this);
        about.exec();
        return;
    }
    case Command::Menu:
        // Under the strip's left end, where the keyboard's focus is.
        ShowMenu(mapToGlobal(QPoint(0, m_canvas.Scale().stripHeight)));
        return;
    case Command::Pause:
        m_stream.PauseOrHold();
        return;
    case Command::Record:
        ToggleRecording();
        return;
    case Command::Save:
        SavePicture(false);
        return;
    case Command::SaveCaptioned:
        SavePicture(true);
        return;
    case Command::AverageStep:
        options.average = NextAverageStep(options.average);
        break;
    case Command::AverageOff:
        // Zero frames means no averaging; ShowCommandStates treats only an average above zero as
        // averaging on.
        options.average = 0;
        break;
    case Command::MaxHold:
        options.maxHold = !options.maxHold;
        break;
    case Command::MinHold:
        options.minHold = !options.minHold;
        break;
    case Command::ResetLevels:
        m_canvas.ResetLevels();
        return;
    case Command::Snr:
        options.snr = !options.snr;
        break;
    case Command::RangeFit:
        // Before a frame there is nothing to fit, and the range stays.
        if (const std::optional<LevelRange> range = m_canvas.FitLevelRange())
            options.range = *range;
        break;
    case Command::RangeDefault:
        options.range = LevelRange();
        break;
    case Command::RangeUp:
        // Each step works from the current range, so repeated presses add up: two RangeUp presses
        // shift it by twice LevelRange::STEP.
        options.range = options.range.Shifted(LevelRange::STEP);
        break;
    case Command::RangeDown:
        options.range = options.range.Shifted(-LevelRange::STEP);
        break;
    case Command::RangeNarrow:
        options.range = options.range.Narrowed();
        break;
    case Command::RangeWiden:
        options.range = options.range.Widened();
        break;
    case Command::ClearMarkers:
        options.markers = Markers();
        break;
    case Command::ColorMap:
        CycleColorMap();
        return;
    case Command::TimeScale:
        // The toggle reads the canvas's own state back, so the key, the menu's check mark and the
        // notice below all agree on the new state.
        m_canvas.SetTimeScale(!m_canvas.HasTimeScale());
        // Its first tick comes only after a pitch of new lines: say so now.
        ShowNotice(m_canvas.HasTimeScale()
                       ? UiText(TEXT_TIME_SCALE_ON).arg(LinesPerMark(m_canvas.Scale()))
                       : UiText(TEXT_TIME_SCALE_OFF));
        return;
    case Command::ColorFit:
        FitWaterfallColors();
        return;
    // All nine seek commands go to RunSeek, which tells them apart by the command.
    case Command::FrameBack:
    case Command::FrameForward:
    case Command::Back10s:
    case Command::Forward10s:
    case Command::Back1Min:
    case Command::Forward1Min:
    case Command::ToStart:
    case Command::ToEnd:
    case Command::GoTo:
        RunSeek(command);
        return;
    case Command::Overview:
        ToggleOverview();
        return;
    case Command::PreviousEvent:
    case Command::NextEvent:
        RunEventSeek(command);
        return;
    }
    // Only the cases that break reach this line. It sets the canvas directly rather than going
    // through CVantorDlg::SetViewOptions, which is safe because none of those cases changes
    // centreHz, so the readout's font needs no refit.
    m_canvas.SetViewOptions(options);
}

void CVantorDlg::ApplyDisplay(const DisplaySettings& display) {
    // Goes through the window's SetViewOptions so that a new centre frequency also refits the
    // readout's font.
    SetViewOptions(display.view);
    m_canvas.SetColorMap(display.colorMap);
    m_canvas.SetTimeScale(display.timeScale);
    // Through the slider, which shows the offset and hands it on.
    m_sliderColor->setValue(display.colorOffset);
}

DisplaySettings CVantorDlg::Display() const {
    DisplaySettings display;
    display.view = m_canvas.GetViewOptions();
    display.colorMap = m_canvas.GetColorMap();
    display.timeScale = m_canvas.HasTimeScale();
    display.colorOffset = m_sliderColor->value();
    // The scale is reported but not applied by ApplyDisplay; for example, a screen at 150% gives
    // 1.5 here.
    display.scale = devicePixelRatioF();
    return display;
}

void CVantorDlg::CycleColorMap() {
    // Steps on from the canvas's current map, so the menu item and the key advance through the
    // same cycle.
    const ColorMap map = NextColorMap(m_canvas.GetColorMap());
    m_canvas.SetColorMap(map);
    // The overview's rows all take the new map at once; the waterfall's
    // lines keep theirs.
    if (m_canvas.ShowsOverview())
        m_canvas.ShowOverviewChange();
    ShowNotice(UiText(TEXT_COLOR_MAP).arg(QString::fromUtf8(ColorMapName(map))));
}

// Through the slider, which shows the new offset and hands it on.
void CVantorDlg::FitWaterfallColors() {
    // No offset before a frame exists to fit, and then the slider stays where it is.
    if (const std::optional<int> offset = m_canvas.FitColorOffset())
        m_sliderColor->setValue(*offset);
}

// Brings the shared QActions up to date, so the menu opened next shows each command's current
// state and wording.
void CVantorDlg::ShowCommandStates() {
    const ViewOptions& options = m_canvas.GetViewOptions();
    const auto check = [this](Command command, bool on) {
        // at() throws if CreateKeys made no action for the command, where operator[] would insert
        // a null pointer.
        QAction* action = m_actions.at(command);
        // Only the commands given a state here become checkable; the rest keep no check box.
        action->setCheckable(true);
        action->setChecked(on);
    };
    const auto text = [this](Command command, const QString& text) {
        m_actions.at(command)->setText(text);
    };
    check(Command::AverageStep, options.average > 0);
    // While averaging, the item names its frame count, e.g. 8 for eight frames; otherwise it shows
    // the key's plain name.
    text(Command::AverageStep, options.average > 0
                                   ? UiText(TEXT_MENU_AVERAGING).arg(options.average)
                                   : UiText(TEXT_KEY_AVERAGE));
    m_actions.at(Command::AverageOff)->setEnabled(options.average > 0);
    check(Command::MaxHold, options.maxHold);
    check(Command::MinHold, options.minHold);
    check(Command::Snr, options.snr);
    m_actions.at(Command::RangeDefault)->setEnabled(options.range != LevelRange());
    m_actions.at(Command::ClearMarkers)->setEnabled(options.markers.Any());
    text(Command::ColorMap,
         UiText(TEXT_COLOR_MAP).arg(QString::fromUtf8(ColorMapName(m_canvas.GetColorMap()))));
    check(Command::TimeScale, m_canvas.HasTimeScale());
    check(Command::Overview, m_canvas.ShowsOverview());
    const CCapturePlayback* playback = m_stream.Playback();
    // Checked for either a hold or a paused playback. The playback pointer may be null, so it is
    // tested before use.
    check(Command::Pause, m_stream.Hold().IsHeld() || (playback && playback->IsPaused()));
    check(Command::Record, m_stream.Recording().IsRecording());
}

void CVantorDlg::ShowMenu(const QPoint& global) {
    // A menu still open is closed first. WA_DeleteOnClose then deletes it, and the QPointer clears
    // itself once it is gone.
    if (m_menu)
        m_menu->close();
    // States are set before the actions are added, so every item opens showing its current state.
    ShowCommandStates();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("menu"));
    // Each menu deletes itself when closed, so repeated right clicks don't pile up menus under the
    // window.
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [this](std::initializer_list<Command> commands) {
        for (Command command : commands)
            m_menu->addAction(m_actions.at(command));
    };
    add({Command::AverageStep, Command::AverageOff, Command::MaxHold, Command::MinHold,
         Command::ResetLevels, Command::Snr});
    m_menu->addSeparator();
    // The range's heading says where it stands.
    const LevelRange& range = m_canvas.GetViewOptions().range;
    // A disabled heading showing the current range; a range from -120 to -20 fills the first
    // placeholder with -120 and the second with -20.
    QAction* heading = m_menu->addAction(UiText(TEXT_MENU_RANGE).arg(range.bottom).arg(range.top));
    heading->setEnabled(false);
    add({Command::RangeFit, Command::RangeUp, Command::RangeDown, Command::RangeNarrow,
         Command::RangeWiden, Command::RangeDefault});
    m_menu->addSeparator();
    add({Command::ClearMarkers});
    m_menu->addSeparator();
    add({Command::ColorMap, Command::TimeScale, Command::ColorFit});
    m_menu->addSeparator();
    add({Command::Pause, Command::Record, Command::Save, Command::SaveCaptioned});
    m_menu->addSeparator();
    // Moving through a capture, while one is played.
    if (m_stream.PlayIndex()) {
        add({Command::FrameBack, Command::FrameForward, Command::Back10s, Command::Forward10s,
             Command::Back1Min, Command::Forward1Min, Command::ToStart, Command::ToEnd,
             Command::GoTo, Command::Overview});
        // Its events, where triggers look for them.
        if (m_events)
            add({Command::PreviousEvent, Command::NextEvent});
        m_menu->addSeparator();
    }
    add({Command::About});
    // popup doesn't wait for a choice, unlike the about box's exec, so this returns while the menu
    // is still open.
    m_menu->popup(global);
}
