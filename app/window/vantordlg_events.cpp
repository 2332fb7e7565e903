// The events of the capture played, as stops: with triggers, they are looked
// for from the capture's first byte on a thread of their own as soon as it
// plays (capture/capture_events.h), marked on the overview, and two keys go
// to the first frame of the next or the previous event through the seek,
// the title saying which event of how many, or that there is none.
#include "app/strings.h"
#include "app/window/overviewview.h"
#include "app/window/vantordlg.h"
#include "capture/capture_events.h"

#include <algorithm>

void CVantorDlg::StartEventSearch() {
    m_events.reset();
    const CCapturePlayback* playback = m_stream.Playback();
    if (m_triggerRules.empty() || playback == nullptr || m_stream.PlayIndex() == nullptr)
        return;
    m_events = std::make_unique<CCaptureEvents>(playback->Path(), m_triggerRules,
                                                std::max(m_triggerFrames, 1));
}

void CVantorDlg::RunEventSeek(Command command) {
    const CFrameIndex* index = m_stream.PlayIndex();
    if (index == nullptr) {
        ShowNotice(UiText(TEXT_SEEK_NEEDS_CAPTURE));
        return;
    }
    if (!m_events) {
        ShowNotice(UiText(TEXT_EVENTS_NEED_TRIGGER));
        return;
    }
    const std::vector<CaptureEvent> events = m_events->Events();
    const long shown = m_stream.ShownFrame();
    const long long here = shown >= 0 && shown < index->Size() ? index->End(shown) : 0;
    const auto count = static_cast<int>(events.size());
    int target = -1;
    if (command == Command::NextEvent) {
        const auto after =
            std::upper_bound(events.begin(), events.end(), here,
                             [](long long end, const CaptureEvent& e) { return end < e.firstEnd; });
        if (after != events.end())
            target = static_cast<int>(after - events.begin());
    } else {
        const auto before =
            std::lower_bound(events.begin(), events.end(), here,
                             [](const CaptureEvent& e, long long end) { return e.firstEnd < end; });
        if (before != events.begin())
            target = static_cast<int>(before - events.begin()) - 1;
    }
    if (target < 0) {
        ShowNotice(
            UiText(command == Command::NextEvent ? TEXT_NO_EVENT_AFTER : TEXT_NO_EVENT_BEFORE)
                .arg(count));
        return;
    }
    // The index may not have reached the event yet: the nearest frame it has.
    const long long firstEnd = events[static_cast<std::size_t>(target)].firstEnd;
    SeekLanding landing;
    landing.frame = index->FrameEndingAt(firstEnd);
    if (landing.frame < 0) {
        landing.frame = index->NearestByEnd(firstEnd);
        landing.clamp = SeekLanding::Clamp::Indexed;
    }
    SeekTo(landing);
    if (landing.clamp == SeekLanding::Clamp::None)
        ShowNotice(UiText(m_events->Done() ? TEXT_EVENT_OF : TEXT_EVENT_OF_SO_FAR)
                       .arg(target + 1)
                       .arg(count));
    if (m_overview) {
        ShowOverviewPosition();
        m_canvas.ShowOverviewChange();
    }
}

void CVantorDlg::ShowOverviewEvents() {
    if (!m_overview || !m_events)
        return;
    std::vector<COverviewView::EventSpan> spans;
    for (const CaptureEvent& event : m_events->Events())
        spans.push_back({event.firstEnd, event.lastEnd});
    if (m_overview->SetEvents(std::move(spans)))
        m_canvas.ShowOverviewChange();
}
