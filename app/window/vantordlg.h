#pragma once
// The program's one working window: its controls, keys and actions, the
// message boxes, the title and the COM box with its completer. What it shows
// and reads lives apart: the stream (app/livestream.h) reads the device or a
// capture and hands on its frames; the pipeline (pipeline/framepipeline.h)
// works out each frame's figures once; the canvas (app/viewcanvas.h) lays out
// and paints the three views from them. The controls sit at logical positions, which Qt
// scales to the screen.
#include "app/stream/livestream.h"
#include "app/window/dialogunits.h"
#include "app/window/keys.h"
#include "app/window/viewcanvas.h"
#include "capture/seek.h"
#include "link/capture_playback.h"
#include "link/capture_writer.h"
#include "link/portmap.h"
#include "link/steadyrate.h"
#include "pipeline/framepipeline.h"
#include "plot/displaysettings.h"
#include "watch/trigger_watch.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QCompleter;
class QLineEdit;
class QMenu;
class QPushButton;
class CCaptureEvents;
class COverviewReader;
class COverviewView;
class CReadoutBox;
class CTrackbar;

class CVantorDlg : public QDialog {
public:
    // The client size at start, in pixels: 312 x 319 dialog units.
    static constexpr int START_WIDTH = DluToPixelsX(312);
    static constexpr int START_HEIGHT = DluToPixelsY(319);

    explicit CVantorDlg(QWidget* parent = nullptr);
    ~CVantorDlg() override;

    // Averaging, holds, noise floor, level range (--average and the rest)
    // and the receiver's centre frequency.
    void SetViewOptions(const ViewOptions& options);

    // The device nodes COM numbers open (--com N=PATH).
    void SetPortMap(PortMap ports);
    // Where the serial ports offered in the COM box are looked up: "/" on a
    // running system.
    void SetPortRoot(const std::string& root);
    // The folders new captures and pictures go into; by default the user's
    // documents and pictures folders.
    void SetUserFolders(const QString& captures, const QString& pictures);
    // Plays the capture in place of a device; name is for the title.
    void StartPlayback(std::unique_ptr<CCapturePlayback> playback, const QString& name);
    // Records the stream through a writer made elsewhere.
    void StartRecording(std::unique_ptr<CCaptureWriter> writer);
    // Records the stream into a new file at path, made when the first bytes
    // come (--record).
    void StartRecording(const QString& path);
    // Bytes of the device's stream from elsewhere (--screenshot --replay).
    void Feed(const unsigned char* bytes, int count);
    // Every display setting but the scale, which the application takes
    // when it starts (plot/displaysettings.h).
    void ApplyDisplay(const DisplaySettings& display);
    // The display settings as the views are drawn now, with the ratio of
    // device to logical pixels they are drawn at as the scale.
    DisplaySettings Display() const;
    // The overview of the capture at `path` in the waterfall's place, worked
    // out before this returns (--screenshot --overview).
    void ShowOverviewOf(const std::string& path);
    // Called after every frame the views were given.
    void SetFrameObserver(std::function<void()> observer) { m_frameObserver = std::move(observer); }

    const CLiveStream& Stream() const { return m_stream; }
    // The figures of the frame the views show.
    const FrameResult& Result() const { return m_pipeline.Result(); }
    const CViewCanvas& Canvas() const { return m_canvas; }

    // Runs a command of the key list, as its key does (the remote port).
    void Run(Command command);
    // A part of the title from elsewhere (the centre frequency, the rig
    // followed), after the source's; empty leaves it out.
    void SetTitlePart(std::function<QString()> part) { m_titlePart = std::move(part); }
    // The folder Ctrl+S saves pictures into.
    QString PictureFolder() const;
    // The folder Ctrl+R records into; events.csv goes there too.
    QString CaptureFolder() const;
    // Triggers over the frames shown (--trigger): each event's start shows
    // in the title, and its row goes to events.csv in the capture folder.
    void SetTriggers(const std::vector<TriggerRule>& rules, int frames,
                     std::optional<double> centreHz);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    // The least and the largest size at the window's scale: the control
    // strip's controls and a few rows of every view always show, and the
    // window grows no larger than the views do (plot/plotlayout.h), which
    // bounds what the window system keeps of it as well as the views.
    void FitSizeLimits();
    // An action per command of the key list, with its keys.
    void CreateKeys();
    // The menu of the commands at a point on the screen, each item showing
    // its state.
    void ShowMenu(const QPoint& global);
    void ShowCommandStates();
    // The COM box's list of serial ports and its tooltip.
    void SetUpPortList();
    void RefreshPortList();
    // The line naming the about box's key, last in the COM box's tooltip.
    QString AboutKeyHint() const;
    void Connect();
    void ShowOpenFailure(const LinkFailure& failure);
    void ShowFrame(const Frame& frame);
    void WatchTriggers(const FrameResult& result);
    void ToggleRecording();
    // The window as a PNG in the pictures folder; captioned, with a strip
    // saying what it shows (app/caption.h).
    void SavePicture(bool captioned);
    // The seek commands: where each lands in the capture played
    // (vantordlg_seek.cpp).
    void RunSeek(Command command);
    void SeekTo(const SeekLanding& landing);
    void GoToAsked();
    // The whole capture at a glance in the waterfall's place, and back
    // (vantordlg_overview.cpp).
    void ToggleOverview();
    void OpenOverview(std::unique_ptr<COverviewReader> reader);
    void CloseOverview();
    void RefreshOverview();
    void ShowOverviewPosition();
    // The overview's rows are all in and so are the events' marks.
    bool OverviewSettled() const;
    // A click on the overview: goes to its row's first frame. False where
    // the point shows no row of it.
    bool OverviewClick(const QPointF& logical);
    // The events of the capture played, looked for while it plays with
    // triggers, and the keys that go to them (vantordlg_events.cpp).
    void StartEventSearch();
    void RunEventSeek(Command command);
    void ShowOverviewEvents();
    void CycleColorMap();
    void FitWaterfallColors();
    void SetUpTitle();
    void ShowNotice(const QString& text);
    void UpdateTitle();

    CLiveStream m_stream;
    CFramePipeline m_pipeline;
    CViewCanvas m_canvas;
    std::string m_portRoot = "/";
    std::vector<TriggerRule> m_triggerRules;
    int m_triggerFrames = 0;
    std::optional<double> m_triggerCentre;
    // Made at the first frame, when the capture folder is settled.
    std::unique_ptr<CTriggerWatch> m_triggers;
    // The events of the capture played, while one is played with triggers.
    std::unique_ptr<CCaptureEvents> m_events;

    QPushButton* m_buttonExit = nullptr;
    QLineEdit* m_editCom = nullptr;
    QPushButton* m_buttonConnect = nullptr;
    CReadoutBox* m_editFreq = nullptr;
    CTrackbar* m_sliderColor = nullptr;
    std::map<Command, QAction*> m_actions;
    QPointer<QMenu> m_menu;
    QCompleter* m_portCompleter = nullptr;

    std::function<void()> m_frameObserver;
    std::function<QString()> m_titlePart;

    // The COM box's text when the connect button asked for it, for the title
    // while connecting.
    QString m_requested;
    QString m_captureFolder;
    QString m_pictureFolder;
    // A passing message in the title, cleared by its timer.
    QString m_notice;
    QTimer m_noticeTimer;
    // Refreshes the title while it shows what changes by itself (the size
    // of a recording, frames during a hold).
    QTimer m_titleTimer;
    // The frame rate the title words, steady between whole steps.
    CSteadyRate m_titleRate;
    // The overview while it is on, and the timer that takes its new rows.
    std::unique_ptr<COverviewView> m_overview;
    QTimer m_overviewTimer;
};
