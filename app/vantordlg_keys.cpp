// The window's keys: Enter, F1 and the about box, and the keys that keep what
// is seen: Ctrl+R records the stream, Ctrl+Space (or Pause) pauses a capture
// or holds the picture, Ctrl+S saves the picture as a PNG and Ctrl+Shift+S
// the same with a caption.
#include "app/aboutdlg.h"
#include "app/caption.h"
#include "app/datedfile.h"
#include "app/strings.h"
#include "app/trackbar.h"
#include "app/vantordlg.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>

namespace {

QString OrStandard(const QString& folder, QStandardPaths::StandardLocation location) {
    return folder.isEmpty() ? QStandardPaths::writableLocation(location) : folder;
}

} // namespace

void CVantorDlg::CreateKeys() {
    m_aboutAction = new QAction(UiText(TEXT_ABOUT_ITEM), this);
    m_aboutAction->setObjectName(QStringLiteral("about"));
    m_aboutAction->setShortcut(QKeySequence(Qt::Key_F1));
    m_aboutAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_aboutAction);
    connect(m_aboutAction, &QAction::triggered, this, [this] {
        CAboutDlg about(this);
        about.exec();
    });

    const auto add = [this](const QList<QKeySequence>& keys, std::function<void()> handler) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, std::move(handler));
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_R)}, [this] { ToggleRecording(); });
    // Not plain Space: that types into the COM box or presses the focused
    // button.
    add({QKeySequence(Qt::CTRL | Qt::Key_Space), QKeySequence(Qt::Key_Pause)},
        [this] { m_stream.PauseOrHold(); });
    add({QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { SavePicture(false); });
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, [this] { SavePicture(true); });
    add({QKeySequence(Qt::CTRL | Qt::Key_M)}, [this] { CycleColorMap(); });
    add({QKeySequence(Qt::CTRL | Qt::Key_T)},
        [this] { m_canvas.SetTimeScale(!m_canvas.HasTimeScale()); });
    add({QKeySequence(Qt::CTRL | Qt::Key_F)}, [this] { FitWaterfallColors(); });
}

void CVantorDlg::SetWaterfallLook(ColorMap map, bool timeScale) {
    m_canvas.SetColorMap(map);
    m_canvas.SetTimeScale(timeScale);
}

void CVantorDlg::CycleColorMap() {
    const ColorMap map = NextColorMap(m_canvas.GetColorMap());
    m_canvas.SetColorMap(map);
    ShowNotice(UiText(TEXT_COLOR_MAP).arg(QString::fromUtf8(ColorMapName(map))));
}

// Through the slider, which shows the new offset and hands it on.
void CVantorDlg::FitWaterfallColors() {
    if (const std::optional<int> offset = m_canvas.FitColorOffset())
        m_sliderColor->setValue(*offset);
}

QString CVantorDlg::AboutKeyHint() const {
    return m_aboutAction->shortcut().toString(QKeySequence::NativeText) + QStringLiteral(": ") +
           UiText(TEXT_ABOUT_CAPTION);
}

void CVantorDlg::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::NoModifier) {
        // Enter presses the push button that has the focus, and in the COM
        // box, where a port has just been typed, the connect button; with
        // neither focused it ends the run like OK.
        if (focusWidget() == m_editCom)
            m_buttonConnect->click();
        else if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CVantorDlg::SetUserFolders(const QString& captures, const QString& pictures) {
    m_captureFolder = captures;
    m_pictureFolder = pictures;
}

void CVantorDlg::ToggleRecording() {
    CRecording& recording = m_stream.Recording();
    if (recording.IsRecording()) {
        const QString path = recording.Path();
        // A recording still waiting for its first bytes made no file.
        const bool made = !recording.IsWaiting();
        recording.Stop();
        if (made)
            ShowNotice(UiText(TEXT_RECORDED).arg(QDir::toNativeSeparators(path)));
        else
            UpdateTitle();
        return;
    }
    if (m_stream.GetState() != CLiveStream::State::Receiving) {
        ShowNotice(UiText(TEXT_RECORD_NEEDS_DEVICE));
        return;
    }
    QString error;
    const QString folder = OrStandard(m_captureFolder, QStandardPaths::DocumentsLocation);
    const bool hadFolder = QFileInfo(folder).isDir();
    if (!recording.StartIn(folder, QDateTime::currentDateTime(), &error)) {
        ShowNotice(UiText(TEXT_CANNOT_RECORD).arg(error));
        return;
    }
    // The title names only the file while recording: where it is, and a
    // folder made for it, are said once here.
    const QString path = QDir::toNativeSeparators(recording.Path());
    ShowNotice(
        hadFolder
            ? UiText(TEXT_RECORDING_INTO).arg(path)
            : UiText(TEXT_RECORDING_INTO_NEW_FOLDER).arg(QDir::toNativeSeparators(folder), path));
}

void CVantorDlg::SavePicture(bool captioned) {
    // The picture --screenshot saves: the client area with its controls.
    const QPixmap shot = grab();
    const QImage picture =
        captioned ? WithCaption(shot, CaptionLines(m_stream, m_canvas, ShownSource(m_stream)))
                  : shot.toImage();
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
    ShowNotice(UiText(TEXT_PICTURE_SAVED).arg(QDir::toNativeSeparators(path)));
}
