#pragma once
// The spectrum log and the triggers inside the service, on the frames it
// serves: each frame's result (the levels the page shows) goes to the log's
// intervals, whose rows are written in rtl_power's format to DIR, and to
// every trigger, whose events are written to DIR/events.csv as the window
// writes them. DIR/log.json says what the folder holds; the live source's
// losses, stalls and returns are rows of events.csv, as in `vantor --log`.
#include "pipeline/frameresult.h"
#include "watch/events_csv.h"
#include "watch/interval_accumulator.h"
#include "watch/log_meta.h"
#include "watch/power_log.h"
#include "watch/source_notes.h"
#include "watch/trigger_rule.h"
#include "watch/trigger_watch.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct BandWatchOptions {
    std::string dir;
    // What log.json names as the source.
    std::string source;
    // "received" for a device or server, "capture times" or "time into the
    // capture" for a capture played.
    std::string timing;
    double intervalSeconds = 10.0;
    IntervalMode mode = IntervalMode::Mean;
    LogRotation rotation = LogRotation::Hour;
    bool compress = true;
    bool localTime = false;
    std::optional<double> centreHz;
    std::vector<TriggerRule> triggers;
    int triggerFrames = 2;
};

class CBandWatch {
public:
    // Each problem, in one line, as it happens.
    using Say = std::function<void(const std::string& line)>;

    // Makes the folder and opens events.csv and the log; null, with the
    // reason, when the folder cannot be used.
    static std::unique_ptr<CBandWatch> Open(const BandWatchOptions& options, Say say,
                                            std::string* error);
    CBandWatch(const CBandWatch&) = delete;
    CBandWatch& operator=(const CBandWatch&) = delete;
    // Finishes, as Finish does.
    ~CBandWatch();

    // A frame's result, received at `time`: the events that start with it.
    std::vector<TriggerEvent> Frame(const FrameResult& result, WallClock::time_point time);
    // A row of events.csv for the live source, at `time`.
    void Note(const SourceNote& note, WallClock::time_point time);
    // Writes the open interval's row and the events under way, and closes
    // the files; nothing is taken after.
    void Finish();

    // Something could not be written: rows lost or waiting, an event's row.
    bool Incomplete() const { return m_incomplete; }

private:
    CBandWatch(const BandWatchOptions& options, Say say);
    bool Start(std::string* error);
    void WriteMeta();
    void Problem(const std::string& line);

    const BandWatchOptions m_options;
    Say m_say;
    LogMeta m_meta;
    CIntervalAccumulator m_accumulator;
    std::unique_ptr<CEventsCsv> m_events;
    std::unique_ptr<CPowerLog> m_log;
    std::unique_ptr<CTriggerWatch> m_triggers;
    bool m_eventsFailed = false;
    bool m_incomplete = false;
    bool m_finished = false;
};
