#include "watch/log_job.h"

#include "link/connection.h"
#include "link/frame_receiver.h"
#include "link/frame_times.h"
#include "link/linkhealth.h"
#include "link/tick.h"
#include "link/wireformat.h"
#include "pipeline/framepipeline.h"
#include "watch/capture_clock.h"
#include "watch/event_recorder.h"
#include "watch/events_csv.h"
#include "watch/job_signals.h"
#include "watch/log_meta.h"
#include "watch/power_row.h"
#include "watch/source_notes.h"
#include "watch/timed_stream.h"
#include "watch/trigger.h"
#include "watch/trigger_program.h"
#include "watch/utc_time.h"
#include "watch/watch_frame.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Where each recent frame ended in the stream, by its number, for the
// recorder: an event is known K frames after its first.
class CFrameEnds {
public:
    void Add(long number, long long end) {
        m_ends.emplace_back(number, end);
        if (m_ends.size() > kKept)
            m_ends.pop_front();
    }
    long long Of(long number) const {
        for (const auto& [n, end] : m_ends)
            if (n == number)
                return end;
        return m_ends.empty() ? 0 : m_ends.front().second;
    }

private:
    static constexpr std::size_t kKept = 2 * kMaxTriggerFrames + 4;
    std::deque<std::pair<long, long long>> m_ends;
};

class CLogJob {
public:
    CLogJob(const LogJobOptions& options, std::FILE* out, std::FILE* err)
        : m_options(options), m_out(out), m_err(err), m_clock(m_times),
          m_accumulator(options.mode,
                        std::chrono::microseconds(std::llround(options.intervalSeconds * 1e6))),
          m_timed([this](const unsigned char* bytes, int count, long long end,
                         WallClock::time_point when) {
              if (m_recorder)
                  m_recorder->Append(bytes, count, end, when);
          }) {}

    int Run();

private:
    void Say(const std::string& line) {
        std::fprintf(m_err, "vantor: %s\n", line.c_str());
        std::fflush(m_err);
    }
    bool Prepare();
    void OnFrame(const SampleBlock& block, int narrow);
    void OnTrigger(std::size_t index, CTrigger::Change change);
    void EndEvent(std::size_t index, const TriggerEvent& event);
    void Note(const std::string& kind, const std::string& text);
    void WriteMeta();
    bool ReadCapture(int fd);
    void Feed(const unsigned char* bytes, int count);
    void Event(const SourceNote& note);
    int RunLive();
    void Finish();

    const LogJobOptions& m_options;
    std::FILE* m_out;
    std::FILE* m_err;
    CFrameTimes m_times;
    CCaptureClock m_clock;
    CIntervalAccumulator m_accumulator;
    CTimedStream m_timed;
    CFrameReceiver m_receiver;
    CFramePipeline m_pipeline;
    WatchFrame m_frame;
    CFrameEnds m_ends;
    std::unique_ptr<CPowerLog> m_log;
    std::unique_ptr<CEventsCsv> m_events;
    std::vector<CTrigger> m_triggers;
    std::vector<std::string> m_recordings; // per trigger: the event's recording
    std::unique_ptr<CEventRecorder> m_recorder;
    std::unique_ptr<CTriggerPrograms> m_programs;
    LogMeta m_meta;
    long m_eventCount = 0;
    bool m_incomplete = false;
    bool m_eventsFailed = false;
    // A device or server rather than a capture: frames are timed as they come.
    bool m_live = false;
};

bool CLogJob::Prepare() {
    const std::string& dir = m_options.dir;
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        Say("cannot create " + dir + ": " + std::strerror(errno));
        return false;
    }
    struct stat info;
    if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        Say(dir + " is not a folder");
        return false;
    }
    std::string error;
    m_events = CEventsCsv::Open(dir + "/events.csv", &error);
    if (!m_events) {
        Say(error);
        return false;
    }
    if (!m_live && m_options.source != "-") {
        if (const TimesProblem problem = m_times.ReadFor(m_options.source))
            Say(DescribeTimesProblem(problem) + "; frames are timed by their place in the capture");
    }
    m_meta.source = m_options.source;
    m_meta.centreHz = m_options.centreHz;
    m_meta.intervalSeconds = m_options.intervalSeconds;
    m_meta.mode = IntervalModeName(m_options.mode);
    m_meta.rotation = LogRotationName(m_options.rotation);
    m_meta.compress = m_options.compress;
    m_meta.localTime = m_options.localTime;
    m_meta.timing = m_live            ? "received"
                    : m_times.Empty() ? "time into the capture"
                                      : "capture times";
    WriteMeta();

    PowerLogOptions logOptions;
    logOptions.dir = dir;
    logOptions.rotation = m_options.rotation;
    logOptions.compress = m_options.compress;
    logOptions.centreHz = m_options.centreHz;
    logOptions.localTime = m_options.localTime;
    m_log = std::make_unique<CPowerLog>(logOptions,
                                        [this](CPowerLog::Notice notice, const std::string& text) {
                                            Say(text);
                                            if (notice == CPowerLog::Notice::Stopped)
                                                Note("stopped", text);
                                            else if (notice == CPowerLog::Notice::Resumed)
                                                Note("resumed", text);
                                            if (notice != CPowerLog::Notice::Resumed)
                                                m_incomplete = true;
                                        });
    for (const TriggerRule& rule : m_options.triggers)
        m_triggers.emplace_back(rule, m_options.triggerFrames);
    m_recordings.assign(m_triggers.size(), std::string());
    if (m_options.record) {
        EventRecordOptions record;
        record.dir = dir;
        record.preSeconds = m_options.record->first;
        record.postSeconds = m_options.record->second;
        record.triggerFrames = m_options.triggerFrames;
        m_recorder = std::make_unique<CEventRecorder>(record);
    }
    if (!m_options.onTrigger.empty())
        m_programs =
            std::make_unique<CTriggerPrograms>(m_options.onTrigger, TriggerProgramLimits(),
                                               [this](const std::string& line) { Say(line); });
    ViewOptions view;
    view.average = m_options.average;
    m_pipeline.Configure(view);
    m_receiver.SetFrameHandler(
        [this](const SampleBlock& block, int narrow) { OnFrame(block, narrow); });
    return true;
}

void CLogJob::WriteMeta() {
    std::string error;
    if (!WriteLogMeta(m_options.dir, m_meta, &error)) {
        Say(error);
        m_incomplete = true;
    }
}

void CLogJob::Note(const std::string& kind, const std::string& text) {
    std::string error;
    const WallClock::time_point when =
        m_live || m_frame.number == 0 ? WallClock::now() : m_frame.time;
    if (!m_events->WriteNote(kind, when, text, &error) && !m_eventsFailed) {
        m_eventsFailed = true;
        m_incomplete = true;
        Say(error);
    }
}

void CLogJob::OnFrame(const SampleBlock& block, int narrow) {
    const long long end = m_receiver.FrameEnd();
    const WallClock::time_point when = m_live ? WallClock::now() : m_clock.At(end);
    m_timed.FrameEnded(end, when);
    m_ends.Add(m_receiver.FramesCompleted(), end);

    Frame frame;
    frame.samples = block;
    frame.narrow = narrow;
    frame.end = end;
    frame.time = ClockLineTime(when);
    frame.number = m_receiver.FramesCompleted();
    m_frame = WatchFrameOf(m_pipeline.Take(frame), when);
    const double span = m_frame.spanKHz;

    if (!m_meta.spanKHz || *m_meta.spanKHz != span) {
        m_meta.spanKHz = span;
        WriteMeta();
    }
    if (auto row = m_accumulator.Add(m_frame))
        m_log->Write(*row);
    for (std::size_t i = 0; i < m_triggers.size(); ++i)
        OnTrigger(i, m_triggers[i].Feed(m_frame));
    if (m_recorder) {
        for (const std::string& failure : m_recorder->TakeFailures()) {
            Say("an event's recording stopped: " + failure);
            m_incomplete = true;
        }
    }
    if (m_programs)
        m_programs->Poll();
}

void CLogJob::OnTrigger(std::size_t index, CTrigger::Change change) {
    if (change == CTrigger::Change::None)
        return;
    const TriggerEvent& event = m_triggers[index].Event();
    if (change == CTrigger::Change::Ended) {
        EndEvent(index, event);
        return;
    }
    ++m_eventCount;
    std::string recording;
    if (m_recorder) {
        std::string error;
        recording = m_recorder->EventStarted(event.start, m_ends.Of(event.firstFrame), &error);
        if (recording.empty()) {
            Say("the event's recording could not be made: " + error);
            m_incomplete = true;
        }
    }
    m_recordings[index] = recording;
    if (m_programs) {
        const auto centre = m_options.centreHz;
        m_programs->Start(
            {{"VANTOR_EVENT_KIND", "trigger"},
             {"VANTOR_EVENT_START", FormatUtc(event.start)},
             {"VANTOR_EVENT_BAND_LOW_HZ", HzText(event.rule.lowKHz, centre)},
             {"VANTOR_EVENT_BAND_HIGH_HZ", HzText(event.rule.highKHz, centre)},
             {"VANTOR_EVENT_TRIGGER", m_options.triggerTexts.size() > index
                                          ? m_options.triggerTexts[index]
                                          : std::string()},
             {"VANTOR_EVENT_STRONGEST_HZ", HzText(event.strongestKHz, centre)},
             {"VANTOR_EVENT_LEVEL_DB", Fixed2(event.level)},
             {"VANTOR_EVENT_FLOOR_DB", Fixed2(event.floor)},
             {"VANTOR_EVENT_FRAMES", std::to_string(event.frames)},
             {"VANTOR_EVENT_RECORDING", recording.empty() ? "" : m_options.dir + "/" + recording},
             {"VANTOR_EVENT_LOG_DIR", m_options.dir}});
    }
}

void CLogJob::EndEvent(std::size_t index, const TriggerEvent& event) {
    if (m_recorder)
        m_recorder->EventEnded(m_ends.Of(event.lastFrame));
    std::string error;
    if (!m_events->WriteTrigger(event, m_options.centreHz, m_recordings[index], &error) &&
        !m_eventsFailed) {
        m_eventsFailed = true;
        m_incomplete = true;
        Say(error);
    }
}

void CLogJob::Feed(const unsigned char* bytes, int count) {
    m_timed.Begin(bytes, count);
    m_receiver.Feed(bytes, count);
    m_timed.EndRead();
}

void CLogJob::Event(const SourceNote& note) {
    Say(m_options.source + ": " + note.text);
    Note(note.kind, note.text);
}

bool CLogJob::ReadCapture(int fd) {
    std::vector<unsigned char> buffer(10000);
    const auto started = std::chrono::steady_clock::now();
    long long bytes = 0;
    bool any = false;
    while (!StopAsked()) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            Say("cannot read " + m_options.source + ": " + std::strerror(errno));
            m_incomplete = true;
            return any;
        }
        if (got == 0) {
            // Again from the start: the frames' times go on from the last at
            // the line rate, since the stream's offsets go on past the
            // capture's times.
            if (!m_options.loop || !any || lseek(fd, 0, SEEK_SET) != 0)
                break;
            m_receiver.Reset();
            continue;
        }
        any = true;
        Feed(buffer.data(), static_cast<int>(got));
        bytes += got;
        if (m_options.speed) {
            // Paced as the line would bring the bytes, times the speed.
            const auto due =
                started +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(static_cast<double>(bytes) /
                                                  (LINE_BYTES_PER_SECOND * *m_options.speed)));
            while (!StopAsked() && std::chrono::steady_clock::now() < due) {
                std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                    due - std::chrono::steady_clock::now(), std::chrono::milliseconds(100)));
                if (m_programs)
                    m_programs->Poll();
            }
        }
    }
    if (!any)
        Say(m_options.source + " is empty");
    return any;
}

void CLogJob::Finish() {
    m_timed.Finish(m_frame.time);
    if (auto row = m_accumulator.Flush())
        m_log->Write(*row);
    for (std::size_t i = 0; i < m_triggers.size(); ++i)
        if (auto event = m_triggers[i].Finish())
            EndEvent(i, *event);
    std::vector<std::string> files;
    if (m_recorder) {
        for (const std::string& failure : m_recorder->Finish()) {
            Say(failure);
            m_incomplete = true;
        }
        files = m_recorder->Files();
    }
    m_log->Close();
    if (m_log->RowsDropped() > 0 || m_log->RowsWaiting() > 0)
        m_incomplete = true;
    if (m_programs)
        m_programs->Finish();
    for (const std::string& file : m_log->Files())
        std::fprintf(m_out, "%s\n", file.c_str());
    for (const std::string& file : files)
        std::fprintf(m_out, "%s\n", file.c_str());
    std::fflush(m_out);
    Say(std::to_string(m_receiver.FramesCompleted()) + " frames, " +
        std::to_string(m_log->RowsWritten()) + " rows in " + std::to_string(m_log->Files().size()) +
        " files, " + std::to_string(m_eventCount) + " events, " +
        std::to_string(m_receiver.BytesSkipped()) + " bytes skipped" +
        (StopAsked() ? "; stopped by a signal" : ""));
}

// A device node, a COM number or tcp:HOST:PORT: what the window reads live.
bool NamesLiveSource(const std::string& source) {
    return source.rfind("tcp:", 0) == 0 || source.rfind("/dev/", 0) == 0 ||
           (!source.empty() && source.find_first_not_of("0123456789") == std::string::npos);
}

// Reads a device or server as the window does: opened once, and after a
// loss watched for and reconnected to; losses, stalls and returns go to
// events.csv and standard error. Ends on SIGINT or SIGTERM, or when a lost
// source is not watched for (a pseudo-terminal).
int CLogJob::RunLive() {
    if (m_options.loop) {
        Say("--loop reads a capture again; " + m_options.source + " is a live source");
        return kLogExitUnusable;
    }
    CJobSignals signals;
    CConnection connection;
    if (connection.Request(m_options.source, m_options.ports) == CConnection::Result::Failed) {
        Say(DescribeFailure(connection.Failure()));
        return kLogExitUnusable;
    }
    // A network connect completes, or fails, before anything is written.
    while (connection.IsPending() && !StopAsked()) {
        if (connection.Poll() == CConnection::Event::ConnectFailed) {
            Say(DescribeFailure(connection.Failure()));
            return kLogExitUnusable;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(TICK_INTERVAL_MS));
    }
    if (!connection.IsOpen())
        return 0;
    m_live = true;
    if (!Prepare())
        return kLogExitUnusable;
    CLinkHealth health;
    health.Start(CountsOf(m_receiver));
    LinkHealthStatus::State shown = health.Status().state;
    std::vector<unsigned char> buffer(MAX_BYTES_PER_TICK);
    bool ended = false;
    while (!StopAsked() && !ended) {
        const CConnection::Event event = connection.Poll();
        if (event == CConnection::Event::Connected || event == CConnection::Event::Reconnected) {
            m_receiver.Reset();
            // Back after a loss, the time without frames runs on from the
            // last frame before it, as the window's title counts it: a
            // source that keeps coming back silent is noted with how long
            // it has really been silent, at once.
            if (event == CConnection::Event::Reconnected)
                health.Resume(CountsOf(m_receiver));
            else
                health.Start(CountsOf(m_receiver));
            shown = LinkHealthStatus::Receiving;
            Event(ReconnectedNote(connection.Name()));
        }
        bool got = false;
        if (connection.IsOpen()) {
            const int count = ReadTick(*connection.Source(), buffer.data());
            if (count > 0) {
                Feed(buffer.data(), count);
                got = true;
            }
            health.Observe(CountsOf(m_receiver));
            if (connection.CheckLost()) {
                health.Stop();
                shown = health.Status().state;
                const bool watched = connection.IsWatching();
                Event(LostNote(DescribeFailure(connection.Failure()),
                               watched ? kWaitingToReconnect
                                       : "it cannot be watched for, so the log ends"));
                if (!watched) {
                    m_incomplete = true;
                    ended = true;
                }
            }
        }
        const LinkHealthStatus status = health.Status();
        if (status.state != shown) {
            if (const std::optional<SourceNote> note = HealthNote(status))
                Event(*note);
            shown = status.state;
        }
        if (m_programs)
            m_programs->Poll();
        if (got)
            continue;
        // Nothing came: wait for the source's bytes, a tick at most.
        pollfd ready{connection.IsOpen() ? connection.Source()->Descriptor() : -1, POLLIN, 0};
        if (ready.fd >= 0)
            poll(&ready, 1, TICK_INTERVAL_MS);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(TICK_INTERVAL_MS));
    }
    connection.Close();
    Finish();
    return m_incomplete ? kLogExitIncomplete : 0;
}

int CLogJob::Run() {
    const bool standardInput = m_options.source == "-";
    struct stat info;
    const bool found = standardInput || stat(m_options.source.c_str(), &info) == 0;
    if (!standardInput && NamesLiveSource(m_options.source) && (!found || !S_ISREG(info.st_mode)))
        return RunLive();
    if (!found) {
        Say("cannot open " + m_options.source + ": " + std::strerror(errno));
        return kLogExitUnusable;
    }
    if (!standardInput && !S_ISREG(info.st_mode)) {
        Say(m_options.source + " is not a capture file");
        return kLogExitUnusable;
    }
    const int fd =
        standardInput ? STDIN_FILENO : open(m_options.source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Say("cannot open " + m_options.source + ": " + std::strerror(errno));
        return kLogExitUnusable;
    }
    CJobSignals signals;
    const auto closeSource = [&] {
        if (!standardInput)
            close(fd);
    };
    if (!Prepare()) {
        closeSource();
        return kLogExitUnusable;
    }
    const bool any = ReadCapture(fd);
    closeSource();
    Finish();
    if (!any)
        return kLogExitUnusable;
    return m_incomplete ? kLogExitIncomplete : 0;
}

} // namespace

double MinLogIntervalSeconds() {
    return static_cast<double>(FRAME_BYTES) / LINE_BYTES_PER_SECOND;
}

int RunLog(const LogJobOptions& options, std::FILE* out, std::FILE* err) {
    CLogJob job(options, out, err);
    return job.Run();
}
