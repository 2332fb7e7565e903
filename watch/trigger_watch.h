#pragma once
// Triggers over frames that someone else reads, as the window does: each
// frame's result goes to every trigger, the events that start are handed
// back for telling, and each event's row goes to FOLDER/events.csv when it
// ends, the row the log job writes for it. The file and its folder are made
// at the first row, so a run without an event leaves nothing behind.
#include "pipeline/frameresult.h"
#include "watch/events_csv.h"
#include "watch/trigger.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CTriggerWatch {
public:
    CTriggerWatch(const std::vector<TriggerRule>& rules, int frames, std::optional<double> centreHz,
                  std::string folder);
    CTriggerWatch(const CTriggerWatch&) = delete;
    CTriggerWatch& operator=(const CTriggerWatch&) = delete;
    // Events under way end at their last frame, and their rows are written.
    ~CTriggerWatch();

    // The events that start with this frame, at `time`. A row that cannot
    // be written leaves its reason in *error (once, until a row is written
    // again).
    std::vector<TriggerEvent> Feed(const FrameResult& result, WallClock::time_point time,
                                   std::string* error);
    // Ends the events under way and writes their rows.
    void Finish(std::string* error);

    std::string EventsPath() const { return m_folder + "/events.csv"; }

private:
    void Write(const TriggerEvent& event, std::string* error);

    std::vector<CTrigger> m_triggers;
    std::optional<double> m_centreHz;
    std::string m_folder;
    std::unique_ptr<CEventsCsv> m_events;
    bool m_failed = false;
};

// When a frame completed, as a time for the events: a clock time as it is,
// a time into a capture from the Unix epoch (as the log times a capture
// without times), and an unknown one as now.
WallClock::time_point EventTimeOf(const LineTime& time);
