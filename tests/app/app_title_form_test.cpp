// The title's words for how a link is doing: the whole title, and the short
// form a narrow window takes; a stall after a reconnect says so.
#include "app/stream/title.h"
#include "app/window/vantordlg.h"
#include "app_english.h"
#include "app_support.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

TitleState Source(LinkHealthStatus::State state, long long skipped, bool reconnected = false) {
    SourceTitleState source;
    source.name = QStringLiteral("/dev/pts/0");
    source.health.state = state;
    source.health.framesPerSecond = 3.7;
    source.health.secondsWithoutFrames = 23;
    source.health.bytesSkipped = skipped;
    source.health.reconnected = reconnected;
    TitleState title;
    title.source = source;
    title.recording.kind = RecordingTitleState::Kind::Waiting;
    title.recording.fileName = QStringLiteral("ja.cap");
    return title;
}

// The short form changes only a hint's words; whatever else the title says
// stays, in its place.
TEST(TitleForm, TheShortFormSaysAHintInItsKeyWords) {
    InEnglish english;
    using S = LinkHealthStatus::State;
    const struct {
        const char* name;
        TitleState state;
        const char* full;
        const char* brief; // none: the same as the full title
    } cases[] = {
        {"bytes without frames", Source(S::NoFrames, 500),
         "Vantor — /dev/pts/0 · bytes arrive without frames: another baud rate than 230400, or "
         "another device on the port? · 500 bytes skipped — recording to ja.cap waits for a "
         "connection",
         "Vantor — /dev/pts/0 · bytes arrive without frames: not 230400 baud? · 500 bytes "
         "skipped — recording to ja.cap waits for a connection"},
        {"frames", Source(S::Receiving, 0),
         "Vantor — /dev/pts/0 · 3.7 frames/s — recording to ja.cap waits for a connection",
         nullptr},
        {"a stall", Source(S::Stalled, 0),
         "Vantor — /dev/pts/0 · no frames for 23 s — recording to ja.cap waits for a connection",
         nullptr},
        {"a stall after a reconnect", Source(S::Stalled, 0, true),
         "Vantor — /dev/pts/0 · no frames for 23 s (reconnected) — recording to ja.cap waits for "
         "a connection",
         nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordTitle(c.state).toStdString(), c.full) << c.name;
        EXPECT_EQ(WordTitle(c.state, TitleForm::Short).toStdString(),
                  c.brief != nullptr ? c.brief : c.full)
            << c.name;
    }
}

// Ctrl+T's time scale shows its first tick only after a pitch of new lines:
// the title says at once that it is on, and how many lines that is.
TEST(TitleForm, TheTimeScaleKeySaysWhatItDid) {
    InEnglish english;
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    QAction* time = ActionFor(dlg, QKeySequence(Qt::CTRL | Qt::Key_T));
    ASSERT_NE(time, nullptr);
    time->trigger();
    EXPECT_TRUE(dlg.windowTitle().endsWith("time scale on: a tick every 64 new lines"))
        << dlg.windowTitle().toStdString();
    time->trigger();
    EXPECT_TRUE(dlg.windowTitle().endsWith("time scale off")) << dlg.windowTitle().toStdString();
}

} // namespace
