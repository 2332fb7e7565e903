#pragma once
// Records the raw stream around events: from PRE seconds before an event's
// first frame (or as far back as the stream goes) to POST seconds after its
// last, exactly as received, into DIR/event-YYYYMMDD-HHMMSS.cap named by the
// event's start (UTC), with its times beside it: the capture format of
// --record, so that it plays, dumps and exports as any capture. An event
// that starts while a recording runs extends it rather than starting
// another. Seconds are reckoned in bytes at the line rate.
#include "link/capture_writer.h"
#include "link/frame_times_writer.h"
#include "watch/pre_roll.h"

#include <memory>
#include <string>
#include <vector>

struct EventRecordOptions {
    std::string dir;
    double preSeconds = 0.0;
    double postSeconds = 0.0;
    // Frames an event needs before it is known to have started: the
    // pre-roll keeps them too.
    int triggerFrames = 2;
};

class CEventRecorder {
public:
    explicit CEventRecorder(const EventRecordOptions& options);
    ~CEventRecorder();

    // Every piece of the stream, in order.
    void Append(const unsigned char* bytes, int count, long long end, WallClock::time_point when);
    // An event whose first frame ended at stream offset firstFrameEnd has
    // been found. Returns the recording it goes into (a new one, or the one
    // running), or empty with the reason in *error when none could be made.
    std::string EventStarted(WallClock::time_point start, long long firstFrameEnd,
                             std::string* error);
    // An event whose last frame at or above its level ended at lastFrameEnd
    // is over.
    void EventEnded(long long lastFrameEnd);
    // The failures met since last asked (a disk full, a file removed), one
    // line each: a running recording's as soon as it fails.
    std::vector<std::string> TakeFailures();
    // Ends the recording running at the stream's end and waits for every
    // file to be written. Returns the failures not yet taken.
    std::vector<std::string> Finish();

    bool Recording() const { return m_capture != nullptr; }
    // The recordings made so far.
    const std::vector<std::string>& Files() const { return m_files; }

private:
    void Write(const unsigned char* bytes, int count, WallClock::time_point when);
    void Stop();
    void Reap();
    std::string NewPath(WallClock::time_point start) const;

    const EventRecordOptions m_options;
    CPreRoll m_preRoll;
    std::unique_ptr<CCaptureWriter> m_capture;
    std::unique_ptr<CFrameTimesWriter> m_times;
    std::string m_name;
    int m_active = 0;
    long long m_stopAt = 0;
    long long m_offset = 0;
    // Writers finishing in the background, each with whether its failure
    // has been told; and what failed, not yet taken.
    struct Closing {
        std::unique_ptr<CCaptureWriter> writer;
        bool told = false;
    };
    std::vector<Closing> m_closing;
    bool m_told = false; // the running recording's failure
    std::vector<std::string> m_failures;
    std::vector<std::string> m_files;
};
