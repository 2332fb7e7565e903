#pragma once
// Helpers for the window's tests: showing a window offscreen, the spectrum's
// strongest bin, answering modal boxes, a pseudo-terminal to connect to.
#include "app/window/readoutbox.h"
#include "app/window/vantordlg.h"
#include "gdi/types.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QString>

#include <functional>
#include <string>
#include <vector>

// Shows the window and waits until the offscreen platform has exposed it,
// so that repaint() really paints.
void ShowAndExpose(CVantorDlg& dlg);

// The window's controls and actions, found by their object names.
QLineEdit* ComEdit(const CVantorDlg& dlg);
QPushButton* ConnectButton(const CVantorDlg& dlg);
QPushButton* ExitButton(const CVantorDlg& dlg);
CReadoutBox* FreqEdit(const CVantorDlg& dlg);
QSlider* ColorSlider(const CVantorDlg& dlg);
QAction* AboutAction(const CVantorDlg& dlg);
// The window's action that `key` triggers, or null.
QAction* ActionFor(const CVantorDlg& dlg, const QKeySequence& key);

// A press of `button`, or a move with no button, sent to the window at a
// client point in device pixels (the window's scale turns it into the
// logical point that lands on that pixel).
void Click(CVantorDlg& dlg, Qt::MouseButton button, CPoint device);
void MoveMouse(CVantorDlg& dlg, CPoint device);
// Resizes the window to a client area of width x height logical pixels and
// delivers the resize, shown or not.
void ResizeClient(CVantorDlg& dlg, int width, int height);

// Runs the event loop until done() or the time runs out; the result of done(),
// which a caller must look at: a wait that timed out must not pass silently
// (IdleFor is the wait with no condition).
[[nodiscard]] bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// The bin of the strongest peak in the spectrum's latest block, -1 for none.
int StrongestBin(const CVantorDlg& dlg);
// A frame beyond the last one shown has begun to arrive: bytes of it were
// read.
bool ReadsInsideAFrame(const CVantorDlg& dlg);
// Repaints the window at once; whether a paint reached it.
bool Repaints(CVantorDlg& dlg);
// One view's pixels (CViewCanvas::SPECTRUM, ...) as a full paint would show
// them now.
QImage ViewPicture(const CVantorDlg& dlg, int view);

// The waterfall's colour offset as the caption of a saved picture gives it
// (Ctrl+Shift+S).
int CaptionColourOffset(const CVantorDlg& dlg);

// What the window's title says of the stream: the source, the capture, the
// hold and the recording, before it is worded.
TitleState StreamTitle(const CVantorDlg& dlg);
// A recording is under way or waits for its first bytes.
bool IsRecording(const CVantorDlg& dlg);
// The file the title's recording goes into, in the window's capture folder.
QString RecordingPath(const CVantorDlg& dlg);
// The device lost is watched for, to be read again when it comes back.
bool WatchesForTheDevice(const CVantorDlg& dlg);
// The capture played has ended or could not be read on.
bool PlaybackEnded(const CVantorDlg& dlg);
// Runs the event loop for ms milliseconds, waiting in it rather than
// spinning, so that the CPU time it takes is the window's own.
void IdleFor(int ms);
// The CPU time this process has used, user and system, in seconds.
double CpuSeconds();
// The CPU seconds the process uses while the event loop idles for ms.
double CpuSecondsWhileIdle(int ms);

// Counts the paints the widget receives while when() holds.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget& widget, std::function<bool()> when);
    int Count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> m_when;
    int m_count = 0;
};

// While alive, closes every modal window that opens and notes its title and,
// for a message box, its text.
class ModalAnswerer {
public:
    ModalAnswerer();
    ~ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    struct Box {
        QString title;
        QString text;
        QString detail; // a message box's informative text
        int buttons = 0;
        // The informative text's label as laid out, and its first line's
        // width in the label's font.
        int detailWidth = 0;
        int detailLineWidth = 0;
    };
    const std::vector<Box>& Boxes() const { return m_boxes; }

private:
    std::vector<Box> m_boxes;
    class QTimer* m_timer;
};

// The master side of a pseudo-terminal; the window opens the slave side.
class PtyMaster {
public:
    PtyMaster();
    ~PtyMaster();
    PtyMaster(const PtyMaster&) = delete;
    PtyMaster& operator=(const PtyMaster&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& SlavePath() const { return m_slave; }
    // Writes everything, running the event loop while the terminal is full.
    bool WriteAll(const unsigned char* data, int size);

private:
    int m_fd = -1;
    std::string m_slave;
};
