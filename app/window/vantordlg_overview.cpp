// The whole capture at a glance: the key puts the overview of the capture
// played in the waterfall's place (app/window/overviewview.h), with as many
// rows as the view is high at its scale, and brings the live waterfall back,
// started afresh. The rows are worked out on a thread of their own and
// taken in on a timer, so the frames keep their pace, with the marks of the
// capture's events as they are found; a click on a row plays on from the
// first frame of its stretch.
#include "app/strings.h"
#include "app/window/overviewview.h"
#include "app/window/vantordlg.h"
#include "capture/capture_events.h"

namespace {

// How often the rows worked out so far are taken in while the overview fills.
constexpr int OVERVIEW_REFRESH_MS = 100;

} // namespace

void CVantorDlg::ToggleOverview() {
    if (m_overview) {
        CloseOverview();
        return;
    }
    const CCapturePlayback* playback = m_stream.Playback();
    if (m_stream.PlayIndex() == nullptr || playback == nullptr) {
        ShowNotice(UiText(TEXT_SEEK_NEEDS_CAPTURE));
        return;
    }
    const int rows = COverviewView::RowsFor(
        m_canvas.Plot(CViewCanvas::WATERFALL).GetRect().Height(), m_canvas.Scale());
    OpenOverview(std::make_unique<COverviewReader>(playback->Path(), rows));
}

void CVantorDlg::OpenOverview(std::unique_ptr<COverviewReader> reader) {
    m_overview = std::make_unique<COverviewView>(std::move(reader));
    m_overview->Refresh();
    ShowOverviewPosition();
    ShowOverviewEvents();
    m_canvas.SetOverview(m_overview.get());
    if (!OverviewSettled()) {
        // The timer's one connection, made afresh for each overview opened.
        m_overviewTimer.disconnect();
        m_overviewTimer.setInterval(OVERVIEW_REFRESH_MS);
        m_overviewTimer.callOnTimeout(this, [this] { RefreshOverview(); });
        m_overviewTimer.start();
    }
}

void CVantorDlg::CloseOverview() {
    m_overviewTimer.stop();
    m_canvas.SetOverview(nullptr);
    m_overview.reset();
}

void CVantorDlg::RefreshOverview() {
    if (!m_overview) {
        m_overviewTimer.stop();
        return;
    }
    // Whether the events are done is read first: those found up to then are
    // all marked by this refresh.
    const bool settled = OverviewSettled();
    if (m_overview->Refresh())
        m_canvas.ShowOverviewChange();
    ShowOverviewEvents();
    if (settled)
        m_overviewTimer.stop();
}

bool CVantorDlg::OverviewSettled() const {
    return m_overview->Complete() && (!m_events || m_events->Done());
}

void CVantorDlg::ShowOverviewPosition() {
    if (!m_overview)
        return;
    const CFrameIndex* index = m_stream.PlayIndex();
    const long shown = m_stream.ShownFrame();
    if (index != nullptr && shown >= 0 && shown < index->Size())
        m_overview->SetPosition(index->End(shown));
    else
        m_overview->SetPosition(m_pipeline.Result().frame.end);
}

bool CVantorDlg::OverviewClick(const QPointF& logical) {
    const std::optional<long long> end = m_canvas.OverviewEndAt(logical);
    const CFrameIndex* index = m_stream.PlayIndex();
    if (!end || index == nullptr)
        return m_canvas.ShowsOverview() &&
               m_canvas.Plot(CViewCanvas::WATERFALL)
                   .GetRect()
                   .PtInRect(CPoint{static_cast<int>(logical.x() * devicePixelRatioF()),
                                    static_cast<int>(logical.y() * devicePixelRatioF())});
    // The index may not have reached the row yet: the nearest frame it has.
    long frame = index->FrameEndingAt(*end);
    if (frame < 0)
        frame = index->NearestByEnd(*end);
    SeekLanding landing;
    landing.frame = frame;
    if (frame >= 0 && index->End(frame) < *end)
        landing.clamp = SeekLanding::Clamp::Indexed;
    SeekTo(landing);
    ShowOverviewPosition();
    m_canvas.ShowOverviewChange();
    return true;
}

void CVantorDlg::ShowOverviewOf(const std::string& path) {
    const int rows = COverviewView::RowsFor(
        m_canvas.Plot(CViewCanvas::WATERFALL).GetRect().Height(), m_canvas.Scale());
    if (!m_triggerRules.empty())
        m_events = CCaptureEvents::FindNow(path, m_triggerRules, std::max(m_triggerFrames, 1));
    OpenOverview(COverviewReader::ReadNow(path, rows));
}
