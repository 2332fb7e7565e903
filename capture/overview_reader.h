#pragma once
// The overview of a capture being played (capture/capture_overview.h), worked
// out on a thread of its own so that the window stays with its frames: the
// thread reads the capture from its first byte with a receiver and the frame
// pipeline, as --heatmap does, and the rows fill in as it goes. The count of
// frames that sets the stretches is the capture's length over a frame's
// bytes, which a capture without damage holds exactly; frames beyond it go
// into the last row.
#include "capture/capture_overview.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class COverviewReader {
public:
    // One row as the window draws it: the largest levels of its stretch
    // (display order), when its first frame completed (recorded time in ms
    // since 1970, or without times ms into the capture) and where that frame
    // ends in the capture.
    struct Row {
        std::vector<float> levels;
        std::int64_t ms = 0;
        long long firstEnd = 0;
    };

    // Starts reading the capture at `path` into at most `rows` rows.
    COverviewReader(std::string path, int rows);
    // Stops the thread where it is.
    ~COverviewReader();
    COverviewReader(const COverviewReader&) = delete;
    COverviewReader& operator=(const COverviewReader&) = delete;

    // The rows that have frames, from `first` on (a copy: the thread goes on).
    std::vector<Row> RowsFrom(int first) const;
    // Rows that have frames so far; the last may still be filling.
    int Filled() const;
    // Grows whenever a frame is added, so a reader of the rows knows when to look.
    std::uint64_t Version() const { return m_version.load(); }
    // The capture was read to its end (or could not be read).
    bool Done() const { return m_done.load(); }
    // The times are the capture's recorded ones, else times into it.
    bool Recorded() const { return m_recorded.load(); }

    // The same work on the caller's thread, to its end (pictures, tests).
    static std::unique_ptr<COverviewReader> ReadNow(const std::string& path, int rows);

private:
    struct Now {};
    COverviewReader(std::string path, int rows, Now);
    void Read();

    std::string m_path;
    int m_rows;
    mutable std::mutex m_mutex;
    // Made once the count is known; the first frame's end of each row.
    std::optional<CCaptureOverview> m_overview;
    std::vector<long long> m_firstEnds;
    std::atomic<std::uint64_t> m_version{0};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_recorded{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
