#include "server/bandwatch.h"

#include "watch/watch_frame.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

CBandWatch::CBandWatch(const BandWatchOptions& options, Say say)
    : m_options(options), m_say(std::move(say)),
      m_accumulator(options.mode,
                    std::chrono::microseconds(std::llround(options.intervalSeconds * 1e6))) {}

std::unique_ptr<CBandWatch> CBandWatch::Open(const BandWatchOptions& options, Say say,
                                             std::string* error) {
    std::unique_ptr<CBandWatch> watch(new CBandWatch(options, std::move(say)));
    if (!watch->Start(error))
        return nullptr;
    return watch;
}

CBandWatch::~CBandWatch() {
    Finish();
}

bool CBandWatch::Start(std::string* error) {
    const std::string& dir = m_options.dir;
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        *error = "cannot create " + dir + ": " + std::strerror(errno);
        return false;
    }
    struct stat info;
    if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = dir + " is not a folder";
        return false;
    }
    m_events = CEventsCsv::Open(dir + "/events.csv", error);
    if (!m_events)
        return false;
    m_meta.source = m_options.source;
    m_meta.centreHz = m_options.centreHz;
    m_meta.intervalSeconds = m_options.intervalSeconds;
    m_meta.mode = IntervalModeName(m_options.mode);
    m_meta.rotation = LogRotationName(m_options.rotation);
    m_meta.compress = m_options.compress;
    m_meta.localTime = m_options.localTime;
    m_meta.timing = m_options.timing;
    if (!WriteLogMeta(dir, m_meta, error))
        return false;

    PowerLogOptions logOptions;
    logOptions.dir = dir;
    logOptions.rotation = m_options.rotation;
    logOptions.compress = m_options.compress;
    logOptions.centreHz = m_options.centreHz;
    logOptions.localTime = m_options.localTime;
    m_log = std::make_unique<CPowerLog>(logOptions,
                                        [this](CPowerLog::Notice notice, const std::string& text) {
                                            m_say(text);
                                            if (notice == CPowerLog::Notice::Stopped)
                                                Note({"stopped", text}, WallClock::now());
                                            else if (notice == CPowerLog::Notice::Resumed)
                                                Note({"resumed", text}, WallClock::now());
                                            if (notice != CPowerLog::Notice::Resumed)
                                                m_incomplete = true;
                                        });
    if (!m_options.triggers.empty())
        m_triggers = std::make_unique<CTriggerWatch>(m_options.triggers, m_options.triggerFrames,
                                                     m_options.centreHz, dir);
    return true;
}

void CBandWatch::WriteMeta() {
    std::string error;
    if (!WriteLogMeta(m_options.dir, m_meta, &error))
        Problem(error);
}

void CBandWatch::Problem(const std::string& line) {
    m_say(line);
    m_incomplete = true;
}

std::vector<TriggerEvent> CBandWatch::Frame(const FrameResult& result, WallClock::time_point time) {
    if (m_finished)
        return {};
    const WatchFrame frame = WatchFrameOf(result, time);
    if (!m_meta.spanKHz || *m_meta.spanKHz != frame.spanKHz) {
        m_meta.spanKHz = frame.spanKHz;
        WriteMeta();
    }
    if (auto row = m_accumulator.Add(frame))
        m_log->Write(*row);
    if (!m_triggers)
        return {};
    std::string error;
    std::vector<TriggerEvent> started = m_triggers->Feed(result, time, &error);
    if (!error.empty())
        Problem(error);
    return started;
}

void CBandWatch::Note(const SourceNote& note, WallClock::time_point time) {
    if (m_finished)
        return;
    std::string error;
    if (!m_events->WriteNote(note.kind, time, note.text, &error) && !m_eventsFailed) {
        m_eventsFailed = true;
        Problem(error);
    }
}

void CBandWatch::Finish() {
    if (m_finished || !m_log)
        return;
    if (auto row = m_accumulator.Flush())
        m_log->Write(*row);
    if (m_triggers) {
        std::string error;
        m_triggers->Finish(&error);
        if (!error.empty())
            Problem(error);
        m_triggers.reset();
    }
    m_log->Close();
    if (m_log->RowsDropped() > 0 || m_log->RowsWaiting() > 0)
        m_incomplete = true;
    m_finished = true;
}
