#include "watch/trigger.h"

#include "plot/labels.h"

#include <algorithm>
#include <cmath>

CTrigger::CTrigger(const TriggerRule& rule, int frames)
    : m_rule(rule), m_frames(std::max(frames, 1)) {}

bool CTrigger::Strongest(const WatchFrame& frame, double* kHz, double* level) const {
    const int bins = static_cast<int>(frame.levels.size());
    bool any = false;
    for (int k = 0; k < bins; ++k) {
        const double offset = BinToKHz(k, frame.spanKHz, bins);
        if (offset < m_rule.lowKHz || offset > m_rule.highKHz)
            continue;
        const double value = frame.levels[static_cast<std::size_t>(k)];
        if (!any || value > *level) {
            *level = value;
            *kHz = offset;
        }
        any = true;
    }
    return any;
}

void CTrigger::Keep(const WatchFrame& frame, double kHz, double level) {
    if (m_seen == 1 || level > m_event.level) {
        m_event.level = level;
        m_event.strongestKHz = kHz;
        m_event.floor = frame.floor;
    }
    m_event.lastFrame = frame.number;
    m_event.end = frame.time;
    m_seenAtLast = m_seen;
    m_event.frames = m_seen;
}

CTrigger::Change CTrigger::Feed(const WatchFrame& frame) {
    double kHz = 0.0;
    double level = 0.0;
    const double threshold = m_rule.overFloor ? frame.floor + m_rule.level : m_rule.level;
    const bool above = Strongest(frame, &kHz, &level) && std::isfinite(level) && level >= threshold;
    if (m_state != State::Idle)
        ++m_seen;
    switch (m_state) {
    case State::Idle:
        if (!above)
            return Change::None;
        m_event = TriggerEvent();
        m_event.rule = m_rule;
        m_event.start = frame.time;
        m_event.firstFrame = frame.number;
        m_seen = 1;
        m_run = 1;
        Keep(frame, kHz, level);
        m_state = State::Rising;
        break;
    case State::Rising:
        if (!above) {
            m_state = State::Idle;
            return Change::None;
        }
        ++m_run;
        Keep(frame, kHz, level);
        break;
    case State::Active:
        if (above) {
            m_run = 0;
            Keep(frame, kHz, level);
            return Change::None;
        }
        if (++m_run < m_frames)
            return Change::None;
        m_state = State::Idle;
        m_event.frames = m_seenAtLast;
        return Change::Ended;
    }
    if (m_state == State::Rising && m_run >= m_frames) {
        m_state = State::Active;
        m_run = 0;
        return Change::Started;
    }
    return Change::None;
}

std::optional<TriggerEvent> CTrigger::Finish() {
    const bool active = m_state == State::Active;
    m_state = State::Idle;
    if (!active)
        return std::nullopt;
    m_event.frames = m_seenAtLast;
    return m_event;
}
