// Moving through a capture being played: a step of one frame (pausing
// first, as a film's frame step does), of 10 seconds or a minute, to the
// first or last frame, or to a time asked for. Each lands on a frame of
// the capture's index (capture/seek.h), which is drawn at once; the
// waterfall, the average and the holds start afresh from it, and the title
// says where playback stands from then on.
#include "app/stream/title.h"
#include "app/strings.h"
#include "app/window/vantordlg.h"
#include "capture/capturetime.h"

#include <QInputDialog>
#include <QLineEdit>

namespace {

constexpr double STEP_SECONDS = 10;
constexpr double STEP_MINUTE_SECONDS = 60;

} // namespace

void CVantorDlg::RunSeek(Command command) {
    const CFrameIndex* index = m_stream.PlayIndex();
    if (index == nullptr) {
        ShowNotice(UiText(TEXT_SEEK_NEEDS_CAPTURE));
        return;
    }
    const long current = std::max(m_stream.ShownFrame(), 0L);
    const auto frameStep = [&](long frames) {
        if (!m_stream.Playback()->IsPaused())
            m_stream.PauseOrHold();
        SeekTo(StepFrames(*index, current, frames));
    };
    switch (command) {
    case Command::FrameBack:
        frameStep(-1);
        return;
    case Command::FrameForward:
        frameStep(1);
        return;
    case Command::Back10s:
        SeekTo(StepSeconds(*index, current, -STEP_SECONDS));
        return;
    case Command::Forward10s:
        SeekTo(StepSeconds(*index, current, STEP_SECONDS));
        return;
    case Command::Back1Min:
        SeekTo(StepSeconds(*index, current, -STEP_MINUTE_SECONDS));
        return;
    case Command::Forward1Min:
        SeekTo(StepSeconds(*index, current, STEP_MINUTE_SECONDS));
        return;
    case Command::ToStart:
        SeekTo(FirstFrame(*index));
        return;
    case Command::ToEnd:
        SeekTo(LastFrame(*index));
        return;
    case Command::GoTo:
        GoToAsked();
        return;
    default:
        return;
    }
}

void CVantorDlg::GoToAsked() {
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, UiText(TEXT_KEY_GO_TO), UiText(TEXT_GO_TO_LABEL),
                              QLineEdit::Normal, QString(), &ok)
            .trimmed();
    // The capture may have given way to a device while the box was open.
    const CFrameIndex* index = m_stream.PlayIndex();
    if (!ok || text.isEmpty() || index == nullptr)
        return;
    std::string error;
    const std::optional<CaptureTime> time = ParseCaptureTime(text.toStdString(), &error);
    if (!time) {
        ShowNotice(UiText(TEXT_SEEK_BAD_TIME).arg(text, QString::fromStdString(error)));
        return;
    }
    SeekTo(GoTo(*index, *time, m_stream.Playback()->Size()));
}

void CVantorDlg::SeekTo(const SeekLanding& landing) {
    if (landing.frame < 0) {
        if (landing.clamp == SeekLanding::Clamp::NoTimes)
            ShowNotice(UiText(TEXT_SEEK_NO_TIMES));
        return;
    }
    m_canvas.StartWaterfallAfresh();
    m_canvas.ResetLevels();
    m_stream.SeekToFrame(landing.frame);
    switch (landing.clamp) {
    case SeekLanding::Clamp::Start:
        ShowNotice(UiText(TEXT_SEEK_BEFORE_START));
        return;
    case SeekLanding::Clamp::End:
        ShowNotice(UiText(TEXT_SEEK_PAST_END));
        return;
    case SeekLanding::Clamp::Indexed: {
        const CFrameIndex& index = *m_stream.PlayIndex();
        const long long end = index.End(index.Size() - 1);
        ShowNotice(
            UiText(TEXT_SEEK_PAST_INDEXED).arg(PlayTimeText(end * 1000 / LINE_BYTES_PER_SECOND)));
        return;
    }
    case SeekLanding::Clamp::None:
    case SeekLanding::Clamp::NoTimes:
        UpdateTitle();
        return;
    }
}
