#pragma once
// The events of a capture's triggers, found on a thread of their own so that
// the window can move from one to the next while it plays: the thread reads
// the capture from its first byte with a receiver and the frame pipeline,
// and each frame's figures go to watch/'s triggers exactly as --log and
// --heatmap feed them. An event is kept from the moment it starts (its first
// frame at or above the level) and its last frame is filled in when it ends.
#include "watch/trigger_rule.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct CaptureEvent {
    // The frames, counted from 1, from the first at or above the level to
    // the last (0 while the event is under way), and where each ends in the
    // capture.
    long firstFrame = 0;
    long lastFrame = 0;
    long long firstEnd = 0;
    long long lastEnd = 0;
};

class CCaptureEvents {
public:
    // Starts looking for the events of `rules` (K = `frames`) in the capture
    // at `path`.
    CCaptureEvents(std::string path, std::vector<TriggerRule> rules, int frames);
    // Stops the thread where it is.
    ~CCaptureEvents();
    CCaptureEvents(const CCaptureEvents&) = delete;
    CCaptureEvents& operator=(const CCaptureEvents&) = delete;

    // The events found so far in the order they start in the capture.
    std::vector<CaptureEvent> Events() const;
    // The capture was read to its end (or could not be read).
    bool Done() const { return m_done.load(); }

    // The same work on the caller's thread, to its end (pictures, tests).
    static std::unique_ptr<CCaptureEvents>
    FindNow(const std::string& path, const std::vector<TriggerRule>& rules, int frames);

private:
    struct Now {};
    CCaptureEvents(std::string path, std::vector<TriggerRule> rules, int frames, Now);
    void Read();

    const std::string m_path;
    const std::vector<TriggerRule> m_rules;
    const int m_frames;
    mutable std::mutex m_mutex;
    std::vector<CaptureEvent> m_events;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
