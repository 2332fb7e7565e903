// The window's title: the program's name, then the device or server the
// picture comes from and how its link is doing (frames, stalls, connecting,
// lost), the capture being played, the hold, the recording and a
// passing notice.
#include "app/strings.h"
#include "app/title.h"
#include "app/vantordlg.h"

#include "app/stream/failuretext.h"

#include <QFile>

namespace {

// How long a passing message stays in the title.
constexpr int NOTICE_MS = 5000;
constexpr int TITLE_REFRESH_MS = 500;

} // namespace

void CVantorDlg::SetUpTitle() {
    m_noticeTimer.setSingleShot(true);
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] {
        m_notice.clear();
        UpdateTitle();
    });
    m_titleTimer.setInterval(TITLE_REFRESH_MS);
    connect(&m_titleTimer, &QTimer::timeout, this, [this] { UpdateTitle(); });
    m_titleTimer.start();
}

void CVantorDlg::ShowNotice(const QString& text) {
    m_notice = text;
    m_noticeTimer.start(NOTICE_MS);
    UpdateTitle();
}

QString CVantorDlg::DeviceNote() const {
    const CConnection& link = m_stream.Link();
    QString note;
    // The source the picture comes from, named once, then what befell it.
    if (link.IsOpen() || m_stream.GetState() == CLiveStream::State::Lost)
        note = LinkTitlePart(QFile::decodeName(link.Name().c_str()), m_stream.Health());
    if (m_stream.GetState() == CLiveStream::State::Lost) {
        const QString reason = FailureReasonText(link.Failure());
        note += QStringLiteral(" \u00b7 ") +
                (link.IsWatching() ? UiText(TEXT_LOST_WATCHING).arg(reason) : reason);
    }
    // A lost server's own reconnect is said by the note above.
    const bool reconnecting = m_stream.GetState() == CLiveStream::State::Lost && link.IsWatching();
    if (link.IsPending() && !reconnecting) {
        const QString connecting = UiText(TEXT_CONNECTING).arg(m_requested);
        note = note.isEmpty() ? connecting : note + QStringLiteral(" \u2014 ") + connecting;
    }
    return note;
}

void CVantorDlg::UpdateTitle() {
    QStringList parts;
    parts << DeviceNote();
    if (m_titlePart)
        parts << m_titlePart();
    if (const CCapturePlayback* playback = m_stream.Playback())
        parts << PlaybackTitlePart(*playback, m_stream.PlayName());
    if (m_stream.Hold().IsHeld())
        parts << HoldTitlePart(m_stream.Hold().FramesSince());
    parts << m_stream.Recording().TitlePart() << m_notice;
    const QString title = ComposeTitle(parts);
    if (title != windowTitle())
        setWindowTitle(title);
}
