#include "watch/event_recorder.h"

#include "link/wireformat.h"

#include <cmath>
#include <ctime>
#include <sys/stat.h>
#include <utility>

namespace {

long long LineBytes(double seconds) {
    return std::llround(seconds * LINE_BYTES_PER_SECOND);
}

bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

} // namespace

CEventRecorder::CEventRecorder(const EventRecordOptions& options)
    : m_options(options),
      m_preRoll(LineBytes(options.preSeconds) +
                static_cast<long long>(options.triggerFrames + 2) * FRAME_BYTES) {}

CEventRecorder::~CEventRecorder() {
    Finish();
}

std::string CEventRecorder::NewPath(WallClock::time_point start) const {
    const std::time_t seconds = WallClock::to_time_t(start);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char name[40];
    std::strftime(name, sizeof name, "event-%Y%m%d-%H%M%S", &parts);
    const std::string base = m_options.dir + "/" + name;
    for (int n = 1;; ++n) {
        const std::string path = (n == 1 ? base : base + "-" + std::to_string(n)) + ".cap";
        if (!Exists(path) && !Exists(FrameTimesPath(path)))
            return path;
    }
}

void CEventRecorder::Write(const unsigned char* bytes, int count, WallClock::time_point when) {
    if (!m_capture->Append(bytes, count))
        return; // the failure is read when the recording stops
    m_times->Append(bytes, count, when);
}

void CEventRecorder::Append(const unsigned char* bytes, int count, long long end,
                            WallClock::time_point when) {
    m_offset = end;
    m_preRoll.Append(bytes, count, end, when);
    if (!m_capture)
        return;
    Write(bytes, count, when);
    if (m_active == 0 && end >= m_stopAt)
        Stop();
}

std::string CEventRecorder::EventStarted(WallClock::time_point start, long long firstFrameEnd,
                                         std::string* error) {
    if (m_capture) {
        ++m_active;
        return m_name;
    }
    const std::string path = NewPath(start);
    m_capture = CCaptureWriter::Create(path, error);
    if (!m_capture)
        return {};
    m_times = std::make_unique<CFrameTimesWriter>(path);
    m_name = path.substr(path.rfind('/') + 1);
    m_files.push_back(path);
    m_active = 1;
    const long long from = firstFrameEnd - FRAME_BYTES - LineBytes(m_options.preSeconds);
    for (const TimedPiece* piece : m_preRoll.From(from))
        Write(piece->bytes.data(), static_cast<int>(piece->bytes.size()), piece->when);
    return m_name;
}

void CEventRecorder::EventEnded(long long lastFrameEnd) {
    if (!m_capture)
        return;
    if (m_active > 0)
        --m_active;
    m_stopAt = std::max(m_stopAt, lastFrameEnd + LineBytes(m_options.postSeconds));
    if (m_active == 0 && m_offset >= m_stopAt)
        Stop();
}

void CEventRecorder::Stop() {
    if (!m_capture)
        return;
    m_capture->Stop();
    m_closing.push_back({std::move(m_capture), m_told});
    if (auto times = m_times->Stop())
        m_closing.push_back({std::move(times), false});
    m_times.reset();
    m_told = false;
    m_active = 0;
    m_stopAt = 0;
    Reap();
}

void CEventRecorder::Reap() {
    // Writers that are done need not be kept beyond what they have to say.
    for (auto it = m_closing.begin(); it != m_closing.end();) {
        if (!it->writer->IsClosed()) {
            ++it;
            continue;
        }
        if (!it->told && !it->writer->Failure().empty())
            m_failures.push_back(it->writer->Failure());
        it = m_closing.erase(it);
    }
}

std::vector<std::string> CEventRecorder::TakeFailures() {
    Reap();
    // The running recording's failure is told at once, not when it ends.
    if (m_capture && !m_told && !m_capture->Failure().empty()) {
        m_told = true;
        m_failures.push_back(m_capture->Failure());
    }
    return std::exchange(m_failures, {});
}

std::vector<std::string> CEventRecorder::Finish() {
    Stop();
    for (const Closing& closing : m_closing) {
        closing.writer->Finish();
        if (!closing.told && !closing.writer->Failure().empty())
            m_failures.push_back(closing.writer->Failure());
    }
    m_closing.clear();
    return std::exchange(m_failures, {});
}
