/*
 * Builds a capture's overview on a background thread, or on the caller's thread through ReadNow,
 * while the window polls it. Read stats and opens the file, sizes a CCaptureOverview from the file
 * length over FRAME_BYTES, then streams the bytes in 64 KiB chunks into a receiver. The receiver's
 * handler runs each frame through the pipeline and the clock and adds it to the overview. The
 * overview and m_firstEnds are shared with RowsFrom and Filled under m_mutex, while the atomics
 * m_version, m_done and m_recorded tell pollers when to copy rows.
 */
#include "capture/overview_reader.h"

#include "link/frame_receiver.h"
#include "link/frame_times.h"
#include "link/wireformat.h"
#include "pipeline/framepipeline.h"
#include "watch/capture_clock.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace {

// Bytes read at a time: a few frames, so that a stop is seen soon.
constexpr std::size_t kReadBytes = 64 * 1024;
// The reading thread's niceness.
constexpr int kReaderNice = 10;

} // namespace

// A row count below one is raised to one.
COverviewReader::COverviewReader(std::string path, int rows)
    : m_path(std::move(path)), m_rows(std::max(rows, 1)) {
    // The thread is started last in the constructor, so Read sees m_path and m_rows already set.
    m_thread = std::thread([this] {
        // Behind the window and the index on a busy machine: the frames on
        // view keep their pace, and the overview fills in with what is left.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kReaderNice);
        Read();
    });
}

// The Now tag builds the reader without a thread, so ReadNow can call Read itself and the
// destructor finds nothing to join.
COverviewReader::COverviewReader(std::string path, int rows, Now)
    : m_path(std::move(path)), m_rows(std::max(rows, 1)) {}

COverviewReader::~COverviewReader() {
    // Read checks m_stop only between chunks, so the join waits for at most one chunk's frames.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

std::unique_ptr<COverviewReader> COverviewReader::ReadNow(const std::string& path, int rows) {
    std::unique_ptr<COverviewReader> reader(new COverviewReader(path, rows, Now{}));
    reader->Read();
    return reader;
}

int COverviewReader::Filled() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Rows are opened in order as frames arrive, so the count of first ends is the count of rows
    // that have frames.
    return static_cast<int>(m_firstEnds.size());
}

std::vector<COverviewReader::Row> COverviewReader::RowsFrom(int first) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Row> rows;
    for (int i = std::max(first, 0); i < static_cast<int>(m_firstEnds.size()); ++i) {
        const PowerCsvRow& kept = m_overview->Row(i);
        Row row;
        row.levels.assign(kept.levels.begin(), kept.levels.end());
        // The clock's time_point is turned into whole milliseconds since its epoch, which is what
        // Row::ms carries.
        row.ms = std::chrono::duration_cast<std::chrono::milliseconds>(kept.time.time_since_epoch())
                     .count();
        row.firstEnd = m_firstEnds[static_cast<std::size_t>(i)];
        rows.push_back(std::move(row));
    }
    return rows;
}

void COverviewReader::Read() {
    struct stat status {};
    std::ifstream in(m_path, std::ios::binary);
    // For a missing, non-regular or unopenable file the reader is done with no overview; RowsFrom
    // and Filled then see no rows and never touch m_overview.
    if (stat(m_path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || !in) {
        m_done = true;
        return;
    }
    CFrameTimes times;
    // A times file that does not fit the capture leaves the times into it.
    if (times.ReadFor(m_path))
        times = CFrameTimes();
    // This is set before the overview exists, so a poller that sees any row already knows which
    // time base it uses.
    m_recorded = !times.Empty();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The count is the file length in whole frames, for example 10 for a file holding 10.5
        // frames' bytes. No centre is given.
        m_overview.emplace(static_cast<long>(status.st_size / FRAME_BYTES), m_rows, std::nullopt);
    }
    CCaptureClock clock(times);
    CFramePipeline pipeline;
    CFrameReceiver receiver;
    receiver.SetFrameHandler([&](const SampleBlock& block, int narrow) {
        const Frame frame = CompletedFrame(receiver, block, narrow);
        const FrameResult& result = pipeline.Take(frame);
        const WallClock::time_point time = clock.At(frame.end);
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The row is taken before Add, so a frame that opens a new row records its end as that
        // row's first.
        const int row = m_overview->RowOf(frame.number);
        m_overview->Add(frame.number, result.levels, frame.SpanKHz(), time);
        if (row >= static_cast<int>(m_firstEnds.size()))
            m_firstEnds.push_back(frame.end);
        // The version is bumped under the lock after the row has changed, so a poller that sees
        // the new version and then copies the rows gets this frame.
        ++m_version;
    });
    std::vector<char> buffer(kReadBytes);
    while (!m_stop && in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read may come up short and set failbit; gcount still gives what arrived, and
        // the loop ends at the next check of `in`.
        const auto count = static_cast<int>(in.gcount());
        if (count <= 0)
            break;
        receiver.Feed(reinterpret_cast<const unsigned char*>(buffer.data()), count);
    }
    m_done = true;
    // A final bump after m_done lets a poller that waits on the version notice the end even when
    // no frame came.
    ++m_version;
}
