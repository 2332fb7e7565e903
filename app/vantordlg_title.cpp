// The window's title: the program's name, then what the device is doing
// (connecting, lost), the capture being played, the hold, the recording and a
// passing notice.
#include "app/strings.h"
#include "app/title.h"
#include "app/vantordlg.h"

#include "app/failuretext.h"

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
    if (m_stream.GetState() == CLiveStream::State::Lost) {
        const QString reason = FailureText(link.Failure());
        return link.IsWatching() ? UiText(TEXT_LOST_WATCHING).arg(reason)
                                 : UiText(TEXT_LOST).arg(reason);
    }
    if (link.IsPending())
        return UiText(TEXT_CONNECTING).arg(m_requested);
    return {};
}

void CVantorDlg::UpdateTitle() {
    QStringList parts;
    parts << DeviceNote();
    if (const CCapturePlayback* playback = m_stream.Playback())
        parts << PlaybackTitlePart(*playback, m_playName);
    if (m_stream.Hold().IsHeld())
        parts << HoldTitlePart(m_stream.Hold().FramesSince());
    parts << m_stream.Recording().TitlePart() << m_notice;
    const QString title = ComposeTitle(parts);
    if (title != windowTitle())
        setWindowTitle(title);
}
