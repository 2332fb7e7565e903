#include "app_support.h"

#include "app/program/caption.h"
#include "app/strings.h"
#include "plot/plotarea.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>

#include <QWindow>
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

void ShowAndExpose(CVantorDlg& dlg) {
    dlg.show();
    EXPECT_TRUE(ProcessEventsUntil([&] {
        return dlg.windowHandle() && dlg.windowHandle()->isExposed();
    })) << "the window was never exposed";
    QApplication::processEvents();
}

namespace {

template <typename T> T* Named(const CVantorDlg& dlg, const char* name) {
    T* found = dlg.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
        std::abort();
    return found;
}

// The logical coordinate whose device pixel, truncated toward zero as the
// window does, is `device`.
double ToLogical(int device, double dpr) {
    return (device + (device >= 0 ? 0.5 : -0.5)) / dpr;
}

void SendMouse(CVantorDlg& dlg, QEvent::Type type, Qt::MouseButton button, CPoint device) {
    const double dpr = dlg.devicePixelRatioF();
    const QPointF at(ToLogical(device.x, dpr), ToLogical(device.y, dpr));
    QMouseEvent event(type, at, at, button, button, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &event);
}

} // namespace

QLineEdit* ComEdit(const CVantorDlg& dlg) {
    return Named<QLineEdit>(dlg, "com");
}

QPushButton* ConnectButton(const CVantorDlg& dlg) {
    return Named<QPushButton>(dlg, "connect");
}

QPushButton* ExitButton(const CVantorDlg& dlg) {
    return Named<QPushButton>(dlg, "exit");
}

CReadoutBox* FreqEdit(const CVantorDlg& dlg) {
    return Named<CReadoutBox>(dlg, "frequency");
}

QSlider* ColorSlider(const CVantorDlg& dlg) {
    return Named<QSlider>(dlg, "color");
}

QAction* AboutAction(const CVantorDlg& dlg) {
    return Named<QAction>(dlg, "about");
}

void Click(CVantorDlg& dlg, Qt::MouseButton button, CPoint device) {
    SendMouse(dlg, QEvent::MouseButtonPress, button, device);
}

void MoveMouse(CVantorDlg& dlg, CPoint device) {
    SendMouse(dlg, QEvent::MouseMove, Qt::NoButton, device);
}

void ResizeClient(CVantorDlg& dlg, int width, int height) {
    const QSize old = dlg.size();
    dlg.resize(width, height);
    QResizeEvent event(dlg.size(), old);
    QApplication::sendEvent(&dlg, &event);
}

bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

int StrongestBin(const CVantorDlg& dlg) {
    int peaks[CPlotArea::PEAK_COUNT];
    CPlotArea::FindPeaks(dlg.Result().levels.data(), SAMPLES_PER_FRAME, peaks);
    return peaks[0];
}

bool ReadsInsideAFrame(const CVantorDlg& dlg) {
    return dlg.Stream().BytesRead() > dlg.Result().frame.end;
}

bool Repaints(CVantorDlg& dlg) {
    const PaintCounter paints(dlg, [] { return true; });
    dlg.repaint();
    return paints.Count() > 0;
}

QImage ViewPicture(const CVantorDlg& dlg, int view) {
    const CRect r = dlg.Canvas().ViewRect(view);
    return dlg.Canvas().ViewsPicture().copy(r.left, r.top, r.Width(), r.Height());
}

int CaptionColourOffset(const CVantorDlg& dlg) {
    const QString lines =
        CaptionLines(dlg.Stream(), dlg.Canvas().View(), dlg.Display(), QString()).join('\n');
    const QStringList words = UiText(TEXT_CAPTION_COLOUR).split(QStringLiteral("%1"));
    const qsizetype at = lines.indexOf(words.front());
    if (at < 0)
        return INT_MIN;
    const QString rest = lines.mid(at + words.front().size());
    qsizetype end = 0;
    while (end < rest.size() && (rest[end].isDigit() || (end == 0 && rest[end] == '-')))
        ++end;
    bool ok = false;
    const int offset = rest.left(end).toInt(&ok);
    return ok ? offset : INT_MIN;
}

TitleState StreamTitle(const CVantorDlg& dlg) {
    return dlg.Stream().Title(QString());
}

bool IsRecording(const CVantorDlg& dlg) {
    const RecordingTitleState::Kind kind = StreamTitle(dlg).recording.kind;
    return kind == RecordingTitleState::Kind::Recording ||
           kind == RecordingTitleState::Kind::Waiting;
}

QString RecordingPath(const CVantorDlg& dlg) {
    return QDir(dlg.CaptureFolder()).filePath(StreamTitle(dlg).recording.fileName);
}

bool WatchesForTheDevice(const CVantorDlg& dlg) {
    const TitleState title = StreamTitle(dlg);
    return title.source && title.source->lost && title.source->watching;
}

bool PlaybackEnded(const CVantorDlg& dlg) {
    const TitleState title = StreamTitle(dlg);
    return title.playback && title.playback->ended;
}

ModalAnswerer::ModalAnswerer() : m_timer(new QTimer) {
    m_timer->setInterval(10);
    QObject::connect(m_timer, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        Box seen;
        seen.title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.text = box->text();
            seen.detail = box->informativeText();
            seen.buttons = static_cast<int>(box->standardButtons());
            if (auto* label =
                    box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
                seen.detailWidth = label->width();
                seen.detailLineWidth = label->fontMetrics().horizontalAdvance(
                    label->text().section(QLatin1Char('\n'), 0, 0));
            }
        }
        m_boxes.push_back(seen);
        modal->close();
    });
    m_timer->start();
}

ModalAnswerer::~ModalAnswerer() {
    delete m_timer;
}

PtyMaster::PtyMaster() {
    m_fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0)
        return;
    if (grantpt(m_fd) != 0 || unlockpt(m_fd) != 0) {
        close(m_fd);
        m_fd = -1;
        return;
    }
    const char* name = ptsname(m_fd);
    if (name == nullptr) {
        close(m_fd);
        m_fd = -1;
        return;
    }
    m_slave = name;
}

PtyMaster::~PtyMaster() {
    if (m_fd >= 0)
        close(m_fd);
}

bool PtyMaster::WriteAll(const unsigned char* data, int size) {
    int done = 0;
    return ProcessEventsUntil([&] {
        while (done < size) {
            const ssize_t n = write(m_fd, data + done, static_cast<size_t>(size - done));
            if (n > 0) {
                done += static_cast<int>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return false; // full: let the window read some first
        }
        return true;
    });
}

void IdleFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double CpuSecondsWhileIdle(int ms) {
    const double before = CpuSeconds();
    IdleFor(ms);
    return CpuSeconds() - before;
}

PaintCounter::PaintCounter(QWidget& widget, std::function<bool()> when)
    : QObject(&widget), m_when(std::move(when)) {
    widget.installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && m_when())
        ++m_count;
    return QObject::eventFilter(watched, event);
}

QAction* ActionFor(const CVantorDlg& dlg, const QKeySequence& key) {
    for (QAction* action : dlg.actions())
        if (action->shortcuts().contains(key))
            return action;
    return nullptr;
}
