/*
 * Scans a capture from its start, either on a thread started by the constructor or on the caller's
 * thread through FindNow, turning each completed frame into trigger input. The frame handler runs
 * the pipeline, times the frame through the capture clock, feeds every trigger, and records
 * started and ended events in m_events under m_mutex, which Events copies out for other threads.
 * m_stop is checked between reads, and m_done is set when Read returns.
 */
#include "capture/capture_events.h"

#include "link/frame_receiver.h"
#include "link/frame_times.h"
#include "pipeline/framepipeline.h"
#include "watch/capture_clock.h"
#include "watch/trigger.h"
#include "watch/watch_frame.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <utility>

namespace {

// Bytes read at a time: a few frames, so that a stop is seen soon.
constexpr std::size_t kReadBytes = 64 * 1024;
// The reading thread's niceness, as the overview's.
constexpr int kReaderNice = 10;

} // namespace

CCaptureEvents::CCaptureEvents(std::string path, std::vector<TriggerRule> rules, int frames)
    : m_path(std::move(path)), m_rules(std::move(rules)), m_frames(std::max(frames, 1)) {
    m_thread = std::thread([this] {
        // The thread's own id lowers the priority of the reader only, not of the rest of the
        // process.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kReaderNice);
        Read();
    });
}

CCaptureEvents::CCaptureEvents(std::string path, std::vector<TriggerRule> rules, int frames, Now)
    : m_path(std::move(path)), m_rules(std::move(rules)), m_frames(std::max(frames, 1)) {}

CCaptureEvents::~CCaptureEvents() {
    // The reader sees the stop between reads, at most kReadBytes later, and join waits for it; an
    // object made by FindNow has no thread to join.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

std::unique_ptr<CCaptureEvents> CCaptureEvents::FindNow(const std::string& path,
                                                        const std::vector<TriggerRule>& rules,
                                                        int frames) {
    // The private Now constructor starts no thread, so Read runs here to the capture's end before
    // the object is returned.
    std::unique_ptr<CCaptureEvents> found(new CCaptureEvents(path, rules, frames, Now{}));
    found->Read();
    return found;
}

std::vector<CaptureEvent> CCaptureEvents::Events() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

void CCaptureEvents::Read() {
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        m_done = true;
        return;
    }
    CFrameTimes times;
    // A times file that does not fit the capture leaves the times into it.
    if (times.ReadFor(m_path))
        times = CFrameTimes();
    CCaptureClock clock(times);
    std::vector<CTrigger> triggers;
    for (const TriggerRule& rule : m_rules)
        triggers.emplace_back(rule, m_frames);
    // Each trigger's event under way, as its index in m_events.
    std::vector<std::size_t> underWay(triggers.size(), 0);
    // Where the latest frames end: an event starts K frames after its first.
    std::deque<std::pair<long, long long>> recent;
    // A number no longer kept falls back to the oldest kept end, or to 0 before any frame.
    const auto endOf = [&](long number) {
        for (const auto& [kept, end] : recent)
            if (kept == number)
                return end;
        return recent.empty() ? 0LL : recent.front().second;
    };
    CFramePipeline pipeline;
    CFrameReceiver receiver;
    receiver.SetFrameHandler([&](const SampleBlock& block, int narrow) {
        const Frame frame = CompletedFrame(receiver, block, narrow);
        recent.emplace_back(frame.number, frame.end);
        // m_frames + 1 entries are kept, enough to still hold an event's first frame when its
        // start is reported K frames later.
        while (recent.size() > static_cast<std::size_t>(m_frames) + 1)
            recent.pop_front();
        const FrameResult& result = pipeline.Take(frame);
        const WatchFrame watched = WatchFrameOf(result, clock.At(frame.end));
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (std::size_t t = 0; t < triggers.size(); ++t) {
            const CTrigger::Change change = triggers[t].Feed(watched);
            const TriggerEvent& event = triggers[t].Event();
            if (change == CTrigger::Change::Started) {
                CaptureEvent found;
                found.firstFrame = event.firstFrame;
                found.firstEnd = endOf(event.firstFrame);
                // Kept in the order of their first frames whichever trigger
                // found them.
                const auto at = std::upper_bound(
                    m_events.begin(), m_events.end(), found.firstFrame,
                    [](long first, const CaptureEvent& e) { return first < e.firstFrame; });
                const std::size_t index = static_cast<std::size_t>(at - m_events.begin());
                // Inserting shifts later events one place, so each stored index at or past the
                // insertion point moves up with its event; with events first at frames 5 and 12, a
                // new one first at 9 goes in at index 1 and the event at 1 moves to 2.
                for (std::size_t& other : underWay)
                    if (other >= index)
                        ++other;
                m_events.insert(at, found);
                underWay[t] = index;
            } else if (change == CTrigger::Change::Ended) {
                // underWay[t] holds the index set when this trigger's event started, kept up to
                // date by later insertions.
                m_events[underWay[t]].lastFrame = event.lastFrame;
                m_events[underWay[t]].lastEnd = endOf(event.lastFrame);
            }
        }
    });
    std::vector<char> buffer(kReadBytes);
    while (!m_stop && in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto count = static_cast<int>(in.gcount());
        // A short last read still hands on its bytes; a read of nothing ends the loop.
        if (count <= 0)
            break;
        receiver.Feed(reinterpret_cast<const unsigned char*>(buffer.data()), count);
    }
    // After a stop, events under way keep lastFrame 0; at the capture's end Finish closes any
    // event still under way.
    if (!m_stop) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (std::size_t t = 0; t < triggers.size(); ++t) {
            if (const std::optional<TriggerEvent> event = triggers[t].Finish()) {
                m_events[underWay[t]].lastFrame = event->lastFrame;
                m_events[underWay[t]].lastEnd = endOf(event->lastFrame);
            }
        }
    }
    m_done = true;
}
