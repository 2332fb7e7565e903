#pragma once
// One trigger watching its band: an event starts when the strongest level
// in the band stays at or above the trigger's level for K frames in a row,
// so that one noisy frame never fires, and ends when it stays below for K
// frames. The event runs from the first frame at or above to the last.
#include "watch/trigger_rule.h"
#include "watch/watch_frame.h"

#include <optional>

struct TriggerEvent {
    TriggerRule rule;
    WallClock::time_point start;
    WallClock::time_point end;
    // Frames from the first at or above the level to the last, those below
    // it in between included.
    long frames = 0;
    long firstFrame = 0;
    long lastFrame = 0;
    // The strongest level seen in the band, where, and the floor then.
    double strongestKHz = 0.0;
    double level = 0.0;
    double floor = 0.0;
};

class CTrigger {
public:
    enum class Change { None, Started, Ended };

    CTrigger(const TriggerRule& rule, int frames);

    Change Feed(const WatchFrame& frame);
    // At the end of the stream: the event under way, ended at its last frame
    // at or above the level.
    std::optional<TriggerEvent> Finish();

    bool Active() const { return m_state == State::Active; }
    // The event under way, or the one that has just ended.
    const TriggerEvent& Event() const { return m_event; }
    const TriggerRule& Rule() const { return m_rule; }

private:
    enum class State { Idle, Rising, Active };
    // The strongest bin of the band in frame; false when the band holds none
    // of the frame's bins.
    bool Strongest(const WatchFrame& frame, double* kHz, double* level) const;
    void Keep(const WatchFrame& frame, double kHz, double level);

    const TriggerRule m_rule;
    const int m_frames;
    State m_state = State::Idle;
    int m_run = 0;
    // Frames since the event's first, and at its last frame at or above.
    long m_seen = 0;
    long m_seenAtLast = 0;
    TriggerEvent m_event;
};
