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
// What a title bar keeps of the window's width for its icon and buttons,
// in logical pixels.
constexpr int TITLE_BAR_RESERVE = 120;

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
    if (state.source)
        state.source->health.framesPerSecond =
            m_titleRate.Shown(state.source->health.framesPerSecond);
    QString title = WordTitle(state);
    // The title bar's own font is the desktop's; the window's is near it.
    if (fontMetrics().horizontalAdvance(title) > width() - TITLE_BAR_RESERVE)
        title = WordTitle(state, TitleForm::Short);
    if (title != windowTitle())
        setWindowTitle(title);
}
