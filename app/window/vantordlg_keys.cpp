// The window's keys: Enter, one action for each command of the key list
// (app/keys.h), and the commands that keep what is seen: Ctrl+R records the
// stream, Ctrl+S saves the picture as a PNG and Ctrl+Shift+S the same with a
// caption. What the commands do is in vantordlg_commands.cpp.
#include "app/program/caption.h"
#include "app/stream/datedfile.h"
#include "app/strings.h"
#include "app/window/aboutdlg.h"
#include "app/window/keys.h"
#include "app/window/trackbar.h"
#include "app/window/vantordlg.h"
#include "app/window/windowpicture.h"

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
    // One action per command, with every key the list gives it.
    for (const KeyHelp& row : KEY_HELP) {
        if (row.command == Command::None)
            continue;
        QAction*& action = m_actions[row.command];
        if (!action) {
            action = new QAction(UiText(row.text), this);
            action->setObjectName(QString::fromUtf8(CommandId(row.command)));
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
            const Command command = row.command;
            connect(action, &QAction::triggered, this, [this, command] { Run(command); });
        }
        QList<QKeySequence> keys = action->shortcuts();
        keys << QKeySequence::fromString(QString::fromUtf8(row.keys), QKeySequence::PortableText);
        action->setShortcuts(keys);
    }
    // The about box's item keeps the wording of the system menu's.
    m_actions[Command::About]->setText(UiText(TEXT_ABOUT_ITEM));
}

QString CVantorDlg::AboutKeyHint() const {
    return m_actions.at(Command::About)->shortcut().toString(QKeySequence::NativeText) +
           QStringLiteral(": ") + UiText(TEXT_ABOUT_CAPTION);
}

void CVantorDlg::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::NoModifier) {
        // Enter presses the push button that has the focus, and in the COM
        // box, where a port has just been typed, the connect button.
        // Elsewhere it does nothing: a stray key never ends the run.
        if (focusWidget() == m_editCom)
            m_buttonConnect->click();
        else if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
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
    const QString folder = CaptureFolder();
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

QString CVantorDlg::CaptureFolder() const {
    return OrStandard(m_captureFolder, QStandardPaths::DocumentsLocation);
}

QString CVantorDlg::PictureFolder() const {
    return OrStandard(m_pictureFolder, QStandardPaths::PicturesLocation);
}

void CVantorDlg::SavePicture(bool captioned) {
    // The picture --screenshot saves: the client area with its controls.
    const QPixmap shot = WindowPicture(*this);
    const QImage picture = captioned
                               ? WithCaption(shot, CaptionLines(m_stream, m_canvas.View(),
                                                                Display(), ShownSource(m_stream)))
                               : shot.toImage();
    const QString folder = PictureFolder();
    const bool hadFolder = QFileInfo(folder).isDir();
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
    // Where it went, and a folder made for it, are said once here.
    ShowNotice(hadFolder
                   ? UiText(TEXT_PICTURE_SAVED).arg(QDir::toNativeSeparators(path))
                   : UiText(TEXT_PICTURE_SAVED_NEW_FOLDER)
                         .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(path)));
}
