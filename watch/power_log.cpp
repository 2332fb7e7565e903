#include "watch/power_log.h"

#include "watch/gzip_file.h"
#include "watch/power_row.h"

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

constexpr long long kSecondsPerHour = 3600;
constexpr long long kSecondsPerDay = 86400;

long long FloorDiv(long long a, long long b) {
    return a / b - (a % b < 0 ? 1 : 0);
}

} // namespace

CPowerLog::CPowerLog(PowerLogOptions options, NoticeSink sink)
    : m_options(std::move(options)), m_sink(std::move(sink)) {}

CPowerLog::~CPowerLog() {
    Close();
}

long long CPowerLog::Period(WallClock::time_point start) const {
    const long long seconds = WallClock::to_time_t(start);
    switch (m_options.rotation) {
    case LogRotation::Hour:
        return FloorDiv(seconds, kSecondsPerHour);
    case LogRotation::Day:
        return FloorDiv(seconds, kSecondsPerDay);
    case LogRotation::None:
        break;
    }
    return 0;
}

std::string CPowerLog::NewFilePath(WallClock::time_point start) const {
    const std::time_t seconds = WallClock::to_time_t(start);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char name[40];
    std::strftime(name, sizeof name, "vantor-%Y%m%d-%H", &parts);
    const std::string base = m_options.dir + "/" + name;
    for (int n = 1;; ++n) {
        const std::string stem = n == 1 ? base : base + "-" + std::to_string(n);
        if (!Exists(stem + ".csv") && !Exists(stem + ".csv.gz"))
            return stem + ".csv";
    }
}

void CPowerLog::Write(const IntervalRow& row) {
    if (m_closed)
        return;
    Waiting waiting{Period(row.start), row.start,
                    FormatPowerRow(row, m_options.centreHz, m_options.localTime)};
    m_waitingBytes += waiting.text.size();
    m_waiting.push_back(std::move(waiting));
    while (m_waitingBytes > m_options.maxWaitingBytes && m_waiting.size() > 1) {
        m_waitingBytes -= m_waiting.front().text.size();
        m_waiting.pop_front();
        ++m_rowsDropped;
        ++m_droppedSinceStop;
    }
    Drain();
}

bool CPowerLog::Open(const Waiting& row) {
    std::string error;
    m_file = CRowFile::Create(NewFilePath(row.start), &error);
    if (!m_file) {
        Stop(error);
        return false;
    }
    m_filePeriod = row.period;
    m_synced = std::chrono::steady_clock::now();
    return true;
}

void CPowerLog::Drain() {
    while (!m_waiting.empty()) {
        const Waiting& row = m_waiting.front();
        if (m_file && row.period != m_filePeriod)
            CloseFile();
        if (!m_file && !Open(row))
            return;
        std::string error;
        if (!m_file->WriteRow(row.text, &error)) {
            Stop(error);
            CloseFile();
            return;
        }
        if (m_stopped) {
            m_stopped = false;
            std::string text = "the log resumed into " + m_file->Path();
            if (m_droppedSinceStop > 0)
                text += "; " + std::to_string(m_droppedSinceStop) +
                        " rows were lost while it was stopped";
            m_sink(Notice::Resumed, text);
        }
        ++m_rowsWritten;
        m_waitingBytes -= row.text.size();
        m_waiting.pop_front();
    }
    const auto now = std::chrono::steady_clock::now();
    if (m_file && now - m_synced >= m_options.syncInterval) {
        m_synced = now;
        std::string error;
        if (!m_file->Sync(&error))
            m_sink(Notice::Problem, error);
    }
}

void CPowerLog::Stop(const std::string& reason) {
    if (m_stopped)
        return;
    m_stopped = true;
    m_droppedSinceStop = 0;
    m_sink(Notice::Stopped, "the log stopped: " + reason +
                                "; rows wait in memory and go to a new file when it can be "
                                "written");
}

void CPowerLog::CloseFile() {
    if (!m_file)
        return;
    std::unique_ptr<CRowFile> file = std::move(m_file);
    std::string error;
    if (!file->Close(&error))
        m_sink(Notice::Problem, error);
    if (file->Rows() == 0) {
        // A file that took no row is no part of the log.
        unlink(file->Path().c_str());
        return;
    }
    if (!m_options.compress) {
        m_files.push_back(file->Path());
        return;
    }
    const std::string gz = file->Path() + ".gz";
    if (!CompressFile(file->Path(), gz, &error)) {
        m_sink(Notice::Problem, error + "; " + file->Path() + " stays uncompressed");
        m_files.push_back(file->Path());
        return;
    }
    m_files.push_back(gz);
}

void CPowerLog::Close() {
    if (m_closed)
        return;
    m_closed = true;
    Drain();
    CloseFile();
    if (!m_waiting.empty()) {
        m_sink(Notice::Problem,
               std::to_string(m_waiting.size()) + " rows could not be written before the end");
    }
}
