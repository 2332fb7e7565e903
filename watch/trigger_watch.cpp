#include "watch/trigger_watch.h"

#include "watch/watch_frame.h"

#include <cerrno>
#include <chrono>
#include <sys/stat.h>

CTriggerWatch::CTriggerWatch(const std::vector<TriggerRule>& rules, int frames,
                             std::optional<double> centreHz, std::string folder)
    : m_centreHz(centreHz), m_folder(std::move(folder)) {
    for (const TriggerRule& rule : rules)
        m_triggers.emplace_back(rule, frames);
}

CTriggerWatch::~CTriggerWatch() {
    std::string error;
    Finish(&error);
}

std::vector<TriggerEvent> CTriggerWatch::Feed(const FrameResult& result, WallClock::time_point time,
                                              std::string* error) {
    const WatchFrame frame = WatchFrameOf(result, time);
    std::vector<TriggerEvent> started;
    for (CTrigger& trigger : m_triggers) {
        const CTrigger::Change change = trigger.Feed(frame);
        if (change == CTrigger::Change::Started)
            started.push_back(trigger.Event());
        else if (change == CTrigger::Change::Ended)
            Write(trigger.Event(), error);
    }
    return started;
}

void CTriggerWatch::Finish(std::string* error) {
    for (CTrigger& trigger : m_triggers)
        if (auto event = trigger.Finish())
            Write(*event, error);
}

void CTriggerWatch::Write(const TriggerEvent& event, std::string* error) {
    std::string why;
    if (!m_events) {
        // The documents folder may not exist yet on a fresh account.
        if (mkdir(m_folder.c_str(), 0777) != 0 && errno != EEXIST)
            why = "cannot create " + m_folder;
        else
            m_events = CEventsCsv::Open(EventsPath(), &why);
    }
    if (m_events && m_events->WriteTrigger(event, m_centreHz, std::string(), &why)) {
        m_failed = false;
        return;
    }
    if (!m_failed)
        *error = why;
    m_failed = true;
}

WallClock::time_point EventTimeOf(const LineTime& time) {
    if (time.kind == LineTime::Kind::Unknown)
        return WallClock::now();
    return WallClock::time_point(std::chrono::milliseconds(time.ms));
}
