#pragma once
// The program's one working window. It owns the byte source the connect
// button opened, the frame receiver, the three plot areas and the view state;
// polls the source on a timer, hands the bytes to the receiver, lays out and paints the views
// and turns mouse clicks and moves into zoom, scope gain and the readout.
// The controls sit at logical positions, which Qt scales to the screen; the
// views draw in device pixels, with their fixed sizes scaled to match,
// straight into the image the window system shows, over the part being
// painted.
#include "app/dialogunits.h"
#include "app/hold.h"
#include "app/readoutbox.h"
#include "app/recording.h"
#include "app/waterfallscroll.h"
#include "app/zoom.h"
#include "gdi/bitmap.h"
#include "gdi/types.h"
#include "link/bytesource.h"
#include "link/capture_playback.h"
#include "link/connection.h"
#include "link/frame_receiver.h"
#include "link/portmap.h"
#include "plot/plotarea.h"
#include "plot/viewscale.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>

class CCapturePlayback;
class QAction;
class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class CVantorDlg : public QDialog {
public:
    // Indexes of m_plot.
    static constexpr int SPECTRUM = 0;
    static constexpr int WATERFALL = 1;
    static constexpr int SCOPE = 2;

    // The client size at start, in pixels: 312 x 319 dialog units.
    static constexpr int START_WIDTH = DluToPixelsX(312);
    static constexpr int START_HEIGHT = DluToPixelsY(319);

    explicit CVantorDlg(QWidget* parent = nullptr);
    ~CVantorDlg() override;

    // Hands the bytes of one poll, in any split of the stream, to the frame
    // receiver; each completed frame is pushed into the three plot areas and
    // their rectangles are invalidated.
    void ProcessBytes(const unsigned char* bytes, int count);
    // Decodes length / 6 samples; rewrites the payload to its data values.
    static void DecodeSamples(double* re, double* im, unsigned char* payload, int length);

    // Handlers. Points are client points in device pixels.
    void OnBnClickedConnect();
    void OnTimer();
    void OnHScroll();
    void OnLButtonDown(CPoint point);
    void OnRButtonDown(CPoint point);
    void OnMouseMove(CPoint point);
    void OnAbout();
    void LayoutPlots(const CRect& client);

    // Called after every completed frame, once its block is in the plot
    // areas.
    void SetFrameObserver(std::function<void()> observer) { m_frameObserver = std::move(observer); }
    long FramesReceived() const { return m_receiver.FramesCompleted(); }

    // The device nodes COM numbers open (--com N=PATH).
    void SetPortMap(PortMap ports) { m_ports = std::move(ports); }
    // Where the serial ports offered in the COM box are looked up: "/" on a
    // running system.
    void SetPortRoot(const std::string& root);

    // Keeping what was seen (vantordlg_record.cpp): playing a capture in
    // place of a device, recording, holding the picture, saving it.
    // Plays the capture as the source the tick polls; name is for the title.
    void StartPlayback(std::unique_ptr<CCapturePlayback> playback, const QString& name);
    // The capture being played, or null.
    CCapturePlayback* Playback() const;
    CRecording& Recording() { return m_recording; }
    // The folders new captures and pictures go into; by default the user's
    // documents and pictures folders.
    void SetUserFolders(const QString& captures, const QString& pictures);
    // Ctrl+R, Ctrl+Space (or Pause) and Ctrl+S.
    void OnRecordKey();
    void OnPauseKey();
    void OnSaveKey();
    void OnSaveCaptionedKey();
    void SavePicture(bool captioned);
    bool IsHeld() const { return m_hold.IsHeld(); }
    // The picture Ctrl+S saved last, or empty.
    const QString& SavedPicture() const { return m_savedPicture; }

    // Read access to the views and the receiver.
    const CPlotArea& Plot(int index) const { return m_plot[index]; }
    const CFrameReceiver& Receiver() const { return m_receiver; }
    double ScopeGain() const { return m_scopeGain; }
    BinRange Bins() const { return BinRange{m_firstBin, m_lastBin}; }
    int CursorX() const { return m_cursorX; }
    bool IsConnected() const { return m_connected; }
    const CConnection& Link() const { return m_link; }
    bool IsPolling() const {
        return m_timer.isActive() || (m_readable != nullptr && m_readable->isEnabled());
    }
    // A copy of the picture the last paint drew into, in device pixels: the
    // image the window system shows, or the window's own picture where the
    // views cannot draw into that. (On X11 the server scrolls its own copy
    // of the waterfall, and this image keeps the rows from before.)
    QImage BackingImage() const;
    // The picture a full paint would show now, drawn afresh without adding
    // a waterfall line: the window's colour where no view is, the spectrum
    // and the scope as they stand, and the waterfall's surface from the row
    // its last line was shown at. Rows the surface lacks are left black.
    QImage ViewsPicture() const;
    // The views' fixed sizes at the scale of the last layout.
    const ViewScale& Scale() const { return m_scale; }
    QLineEdit* ComEdit() const { return m_editCom; }
    CReadoutBox* FreqEdit() const { return m_editFreq; }
    QSlider* ColorSlider() const { return m_sliderColor; }
    QPushButton* ConnectButton() const { return m_buttonConnect; }
    QPushButton* ExitButton() const { return m_buttonExit; }
    QAction* AboutAction() const { return m_aboutAction; }
    // The line naming the about box's key, last in the COM box's tooltip.
    QString AboutKeyHint() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog();
    void OnPaint(const QRegion& region);
    void OnSize();
    void OnFrame(const SampleBlock& block);
    // The device: connecting, switching, losing and getting it back
    // (vantordlg_device.cpp).
    void SetUpDevice();
    void ShowOpenFailure(const LinkFailure& failure);
    void StartReceiving();
    void OnDeviceLost();
    void OnDeviceTimer();
    void SetDeviceNote(const QString& note);
    void RefreshPortList();
    // Reading the source: a tick now, the next one planned by
    // app/tickschedule.h (vantordlg_connect.cpp).
    CByteSource* TickSource() const;
    void StartPolling();
    void StopPolling();
    void Tick(bool wokenByReadable);
    void RecreateBacking();
    void ReleaseBacking();
    void FillUncovered(CDC& dc) const;
    // The window's colour, the spectrum and the scope: all a paint draws
    // but the waterfall, which adds a line each time.
    void DrawStillParts(CDC& dc) const;
    void DrawWindow(CDC& dc);
    CRect ClientRect() const;
    CPoint ToDevice(const QPointF& logical) const;
    void InvalidateDeviceRect(const CRect& rect);
    bool ScrollWaterfall();
    void NoteWaterfallPainted(const QRegion& region, int rowBefore);
    int SpectrumWidth() const { return m_plot[SPECTRUM].GetRect().Width(); }
    void CreateKeepKeys();
    // The bytes of one read, recorded and handed to the receiver.
    void TakeBytes(const unsigned char* bytes, int count);
    int ReadsPerTick() const;
    void AfterTick();
    // The span the views are drawn for: the receiver's, or while held the
    // one they showed when the hold began.
    int ShownSpan() const;
    void ShowNotice(const QString& text);
    void UpdateTitle();

    CPlotArea m_plot[3];
    PortMap m_ports;
    // The byte source the connect button opened, a connect in progress, or
    // the watch for a lost device.
    CConnection m_link;
    std::string m_portRoot = "/";
    // Until the first sync word the views show the wide span.
    CFrameReceiver m_receiver;
    double m_scopeGain = SCOPE_GAIN_START;
    int m_firstBin = FULL_RANGE.first;
    int m_lastBin = FULL_RANGE.last;
    // Outside every plot until the pointer first moves, so no cursor line
    // shows before then.
    int m_cursorX = -1;
    bool m_connected = false;

    QPushButton* m_buttonExit = nullptr;
    QLineEdit* m_editCom = nullptr;
    QPushButton* m_buttonConnect = nullptr;
    CReadoutBox* m_editFreq = nullptr;
    QSlider* m_sliderColor = nullptr;
    QAction* m_aboutAction = nullptr;
    // The next tick comes from the timer, or from the source's descriptor
    // becoming readable (see app/tickschedule.h).
    QTimer m_timer;
    // Moves a network connect on and looks for a lost device; runs only then.
    QTimer m_deviceTimer;
    QCompleter* m_portCompleter = nullptr;
    std::unique_ptr<QSocketNotifier> m_readable;
    QElapsedTimer m_sinceTick;
    // What the last tick read and the time before it, for the next plan.
    long long m_previousTickBytes = 0;
    double m_previousTickSeconds = 0;

    // The window's own picture, only where the views cannot draw straight
    // into the window system's image.
    CBitmap m_backing;
    QImage m_backingImage;
    // The device pixel ratio of the last layout.
    double m_layoutRatio = 0;
    CWaterfallScroll m_waterfallScroll;
    ViewScale m_scale;

    std::function<void()> m_frameObserver;

    CRecording m_recording;
    CHold m_hold;
    // A capture played in place of the device (--play); the tick reads it
    // instead of the link while it is there.
    std::unique_ptr<CCapturePlayback> m_playback;
    QString m_playName;
    int m_playPass = 0;
    QString m_captureFolder;
    QString m_pictureFolder;
    QString m_savedPicture;
    // A passing message in the title, cleared by its timer.
    QString m_notice;
    // What the title says about the device: connecting, or lost.
    QString m_deviceNote;
    QTimer m_noticeTimer;
    // Refreshes the title while it shows what changes by itself (the size
    // of a recording, frames during a hold).
    QTimer m_titleTimer;
};
