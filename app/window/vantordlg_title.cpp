// The window's title: the program's name, then the device or server the
// picture comes from and how its link is doing (frames, stalls, connecting,
// lost), the capture being played, the hold, the recording and a
// passing notice.
#include "app/stream/title.h"
#include "app/window/vantordlg.h"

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
    connect(&m_titleTimer, &QTimer::timeout, this, [this] {
        m_stream.CheckTimesNote();
        UpdateTitle();
    });
    m_titleTimer.start();
}

void CVantorDlg::ShowNotice(const QString& text) {
    m_notice = text;
    m_noticeTimer.start(NOTICE_MS);
    UpdateTitle();
}

void CVantorDlg::UpdateTitle() {
    TitleState state = m_stream.Title(m_requested);
    if (m_titlePart)
        state.tuning = m_titlePart();
    state.notice = m_notice;
    const QString title = WordTitle(state);
    if (title != windowTitle())
        setWindowTitle(title);
}
