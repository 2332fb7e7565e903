// The window's title: the program's name, then the device or server the
// picture comes from and how its link is doing (frames, stalls, connecting,
// lost), the capture being played, the hold, the recording and a
// passing notice.
#include "app/stream/title.h"
#include "app/window/vantordlg.h"

#include <QFont>
#include <QFontMetrics>

namespace {

// How long a passing message stays in the title.
constexpr int NOTICE_MS = 5000;
constexpr int TITLE_REFRESH_MS = 500;
// What a title bar keeps of the window's width for its icon and buttons,
// in logical pixels.
constexpr int TITLE_BAR_RESERVE = 120;

// Whether the whole title fits the window's title bar. Measuring a text
// shapes it, so the last answer is kept: the title, the room, the font and
// the screen's resolution decide it, and between most ticks none changes.
bool TitleFits(const QWidget& window, const QString& title) {
    struct Fit {
        QString title;
        int room = 0;
        QFont font;
        int dpi = 0;
        bool fits = true;
    };
    static Fit last;
    const int room = window.width() - TITLE_BAR_RESERVE;
    const int dpi = window.logicalDpiY();
    if (title != last.title || room != last.room || window.font() != last.font || dpi != last.dpi)
        last = {title, room, window.font(), dpi,
                window.fontMetrics().horizontalAdvance(title) <= room};
    return last.fits;
}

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
    if (!TitleFits(*this, title))
        title = WordTitle(state, TitleForm::Short);
    if (title != windowTitle())
        setWindowTitle(title);
}
