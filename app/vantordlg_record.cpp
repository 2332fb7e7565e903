// Keeping what was seen: playing a capture in place of a device, recording
// the stream, holding the picture, saving it as a PNG, and the title that
// says which of these is going on.
#include "app/caption.h"
#include "app/datedfile.h"
#include "app/strings.h"
#include "app/title.h"
#include "app/vantordlg.h"
#include "link/capture_playback.h"
#include "link/tick.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QStandardPaths>

#include <cmath>

namespace {

// How long a passing message stays in the title.
constexpr int NOTICE_MS = 5000;
constexpr int TITLE_REFRESH_MS = 500;

QString OrStandard(const QString& folder, QStandardPaths::StandardLocation location) {
    return folder.isEmpty() ? QStandardPaths::writableLocation(location) : folder;
}

} // namespace

void CVantorDlg::CreateKeepKeys() {
    const auto add = [this](const QList<QKeySequence>& keys, void (CVantorDlg::*handler)()) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_R)}, &CVantorDlg::OnRecordKey);
    // Not plain Space: that types into the COM box or presses the focused
    // button.
    add({QKeySequence(Qt::CTRL | Qt::Key_Space), QKeySequence(Qt::Key_Pause)},
        &CVantorDlg::OnPauseKey);
    add({QKeySequence(Qt::CTRL | Qt::Key_S)}, &CVantorDlg::OnSaveKey);
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, &CVantorDlg::OnSaveCaptionedKey);

    m_noticeTimer.setSingleShot(true);
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] {
        m_notice.clear();
        UpdateTitle();
    });
    m_titleTimer.setInterval(TITLE_REFRESH_MS);
    connect(&m_titleTimer, &QTimer::timeout, this, [this] { UpdateTitle(); });
    m_titleTimer.start();
}

void CVantorDlg::SetUserFolders(const QString& captures, const QString& pictures) {
    m_captureFolder = captures;
    m_pictureFolder = pictures;
}

CCapturePlayback* CVantorDlg::Playback() const {
    return m_playback.get();
}

void CVantorDlg::StartPlayback(std::unique_ptr<CCapturePlayback> playback, const QString& name) {
    // The capture takes the device's place.
    m_link.Close();
    m_deviceTimer.stop();
    m_deviceNote.clear();
    m_playback = std::move(playback);
    m_playName = name;
    m_playPass = 0;
    m_receiver.Reset();
    StartPolling();
    m_connected = true;
    UpdateTitle();
}

int CVantorDlg::ReadsPerTick() const {
    const CCapturePlayback* playback = Playback();
    if (playback == nullptr)
        return 1;
    // Enough reads to carry the playing speed with room for late ticks; at
    // the line rate one read of a tick is plenty.
    const double perTick =
        LINE_BYTES_PER_SECOND * playback->Speed() * TICK_INTERVAL_MS / 1000.0 * 2.0;
    return static_cast<int>(std::ceil(perTick / MAX_BYTES_PER_TICK));
}

void CVantorDlg::TakeBytes(const unsigned char* bytes, int count) {
    if (const CCapturePlayback* playback = Playback()) {
        // A looping capture starts again wherever it was cut: the frame in
        // progress at its end must not be completed by its first bytes.
        if (playback->Pass() != m_playPass) {
            m_playPass = playback->Pass();
            m_receiver.Reset();
        }
    }
    m_recording.Append(bytes, count);
    ProcessBytes(bytes, count);
}

void CVantorDlg::AfterTick() {
    CCapturePlayback* playback = Playback();
    if (playback == nullptr || playback->Failure().empty())
        return;
    // The capture ended (or could not be read on): the last picture stays,
    // and the connect button may open a device.
    StopPolling();
    m_connected = false;
    UpdateTitle();
}

int CVantorDlg::ShownSpan() const {
    return m_hold.IsHeld() ? m_hold.ShownSpan() : m_receiver.NarrowSpan();
}

void CVantorDlg::OnPauseKey() {
    if (CCapturePlayback* playback = Playback()) {
        if (playback->IsPaused())
            playback->Resume();
        else if (playback->Failure().empty())
            playback->Pause();
    } else if (m_hold.IsHeld()) {
        if (const SampleBlock* newest = m_hold.Release())
            OnFrame(*newest);
    } else if (m_connected) {
        m_hold.Hold(m_receiver.NarrowSpan());
    }
    UpdateTitle();
}

void CVantorDlg::OnRecordKey() {
    if (m_recording.IsRecording()) {
        const QString path = m_recording.Path();
        m_recording.Stop();
        ShowNotice(UiText(TEXT_RECORDED).arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!m_connected || Playback() != nullptr) {
        ShowNotice(UiText(TEXT_RECORD_NEEDS_DEVICE));
        return;
    }
    QString error;
    const QString folder = OrStandard(m_captureFolder, QStandardPaths::DocumentsLocation);
    if (!m_recording.StartIn(folder, QDateTime::currentDateTime(), &error)) {
        ShowNotice(UiText(TEXT_CANNOT_RECORD).arg(error));
        return;
    }
    UpdateTitle();
}

void CVantorDlg::OnSaveKey() {
    SavePicture(false);
}

void CVantorDlg::OnSaveCaptionedKey() {
    SavePicture(true);
}

void CVantorDlg::SavePicture(bool captioned) {
    // The picture --screenshot saves: the client area with its controls.
    const QPixmap shot = grab();
    const QImage picture =
        captioned ? WithCaption(shot, CaptionLines(*this, ShownSource(*this))) : shot.toImage();
    const QString folder = OrStandard(m_pictureFolder, QStandardPaths::PicturesLocation);
    QString path;
    QString error;
    const int fd =
        CreateDatedFile(folder, QDateTime::currentDateTime(), QStringLiteral("png"), &path, &error);
    if (fd < 0) {
        ShowNotice(UiText(TEXT_CANNOT_SAVE_PICTURE).arg(error));
        return;
    }
    QFile file;
    bool saved = file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) &&
                 picture.save(&file, "PNG") && file.flush();
    file.close();
    if (!saved) {
        QFile::remove(path);
        ShowNotice(UiText(TEXT_CANNOT_SAVE_PICTURE)
                       .arg(UiText(TEXT_CANNOT_WRITE).arg(QDir::toNativeSeparators(path))));
        return;
    }
    m_savedPicture = path;
    ShowNotice(UiText(TEXT_PICTURE_SAVED).arg(QDir::toNativeSeparators(path)));
}

void CVantorDlg::ShowNotice(const QString& text) {
    m_notice = text;
    m_noticeTimer.start(NOTICE_MS);
    UpdateTitle();
}

void CVantorDlg::UpdateTitle() {
    QStringList parts;
    parts << m_deviceNote;
    if (const CCapturePlayback* playback = Playback())
        parts << PlaybackTitlePart(*playback, m_playName);
    if (m_hold.IsHeld())
        parts << HoldTitlePart(m_hold.FramesSince());
    parts << m_recording.TitlePart() << m_notice;
    const QString title = ComposeTitle(parts);
    if (title != windowTitle())
        setWindowTitle(title);
}
