#pragma once
// The spectrum log's files: rows in rtl_power's format (watch/power_row.h)
// into DIR/vantor-YYYYMMDD-HH.csv, named by the UTC hour of the file's first
// row, a new file on each UTC hour or day (or never), each compressed to
// .csv.gz once closed unless told to keep them plain. An existing file is
// never opened: a second file of the same hour takes -2, -3, ...
//
// When a row cannot be written (the disk full, the folder gone) the log
// stops: the file keeps its whole rows and is closed, the reason is told
// once, and the rows that follow wait in memory, up to a bound. Each later
// row tries a new file; the first that takes the rows waiting resumes the
// log, and the rows dropped beyond the bound are counted in what it says.
#include "watch/interval_accumulator.h"
#include "watch/row_file.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class LogRotation { Hour, Day, None };

// Its name in log.json and on the command line: "hour", "day" or "none".
inline const char* LogRotationName(LogRotation rotation) {
    switch (rotation) {
    case LogRotation::Hour:
        return "hour";
    case LogRotation::Day:
        return "day";
    case LogRotation::None:
        break;
    }
    return "none";
}

struct PowerLogOptions {
    std::string dir;
    LogRotation rotation = LogRotation::Hour;
    bool compress = true;
    std::optional<double> centreHz;
    bool localTime = false;
    // Rows waiting while the log is stopped, at most: about six hours of
    // rows at the default interval.
    std::size_t maxWaitingBytes = 16u << 20;
    // The longest the rows written wait in the system's cache before the
    // file is synced, so that a power cut loses at most this much.
    std::chrono::milliseconds syncInterval = std::chrono::seconds(10);
};

class CPowerLog {
public:
    enum class Notice { Stopped, Resumed, Problem };
    using NoticeSink = std::function<void(Notice notice, const std::string& text)>;

    CPowerLog(PowerLogOptions options, NoticeSink sink);
    ~CPowerLog();

    // Writes the row, or keeps it waiting while the log is stopped.
    void Write(const IntervalRow& row);
    // Tries the waiting rows once more, then closes the file (compressing it);
    // no row is taken after.
    void Close();

    bool Stopped() const { return m_stopped; }
    long RowsWritten() const { return m_rowsWritten; }
    long RowsWaiting() const { return static_cast<long>(m_waiting.size()); }
    long RowsDropped() const { return m_rowsDropped; }
    // The files closed so far, as they are on the disk now.
    const std::vector<std::string>& Files() const { return m_files; }

private:
    struct Waiting {
        long long period;
        WallClock::time_point start;
        std::string text;
    };
    long long Period(WallClock::time_point start) const;
    std::string NewFilePath(WallClock::time_point start) const;
    void Drain();
    bool Open(const Waiting& row);
    void CloseFile();
    void Stop(const std::string& reason);

    const PowerLogOptions m_options;
    NoticeSink m_sink;
    std::unique_ptr<CRowFile> m_file;
    std::chrono::steady_clock::time_point m_synced;
    long long m_filePeriod = 0;
    std::deque<Waiting> m_waiting;
    std::size_t m_waitingBytes = 0;
    bool m_stopped = false;
    bool m_closed = false;
    long m_rowsWritten = 0;
    long m_rowsDropped = 0;
    long m_droppedSinceStop = 0;
    std::vector<std::string> m_files;
};
