#include "capture/frame_indexer.h"

#include "capture/utcmicros.h"
#include "link/frame_receiver.h"
#include "link/frame_times.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t READ_CHUNK = 1 << 20;
// Frames handed to the index at once: few at first, so the first frames
// are there at once, then more, so readers seldom wait on the lock.
constexpr std::size_t FIRST_BATCH = 1;
constexpr std::size_t MOST_BATCH = 4096;

// Reads whole lines of a file in large pieces.
class CLineReader {
public:
    explicit CLineReader(int fd) : m_fd(fd) {}
    // The next line without its line end (LF or CRLF) and its number from
    // 1; false at the end or on a read error (Error()).
    bool Next(std::string* line, long* number) {
        for (;;) {
            const std::size_t newline = m_buffer.find('\n', m_at);
            if (newline != std::string::npos || (m_eof && m_at < m_buffer.size())) {
                const std::size_t stop = newline == std::string::npos ? m_buffer.size() : newline;
                line->assign(m_buffer, m_at, stop - m_at);
                if (!line->empty() && line->back() == '\r')
                    line->pop_back();
                m_at = newline == std::string::npos ? m_buffer.size() : newline + 1;
                *number = ++m_number;
                return true;
            }
            if (m_eof)
                return false;
            m_buffer.erase(0, m_at);
            m_at = 0;
            const std::size_t had = m_buffer.size();
            m_buffer.resize(had + READ_CHUNK);
            ssize_t n = 0;
            do {
                n = read(m_fd, m_buffer.data() + had, READ_CHUNK);
            } while (n < 0 && errno == EINTR);
            if (n < 0) {
                m_error = errno;
                n = 0;
            }
            m_buffer.resize(had + static_cast<std::size_t>(n));
            m_eof = n == 0;
        }
    }
    int Error() const { return m_error; }

private:
    int m_fd;
    std::string m_buffer;
    std::size_t m_at = 0;
    long m_number = 0;
    bool m_eof = false;
    int m_error = 0;
};

// A frame receiver started at a byte of the capture, fed from there on.
class CScanner {
public:
    CScanner(int fd, long long from, std::function<void(long long end)> onFrame)
        : m_fd(fd), m_from(from), m_at(from), m_onFrame(std::move(onFrame)),
          m_receiver(
              [this](const SampleBlock&, int) { m_onFrame(m_from + m_receiver.FrameEnd()); }) {}
    // Who is told of each frame's end from now on.
    void SetHandler(std::function<void(long long end)> onFrame) { m_onFrame = std::move(onFrame); }

    // Feeds the capture's bytes up to `to`; false when the file cannot be
    // read or ends first.
    bool FeedTo(long long to, const std::atomic<bool>& stop) {
        while (m_at < to && !stop) {
            const long long want = std::min<long long>(to - m_at, READ_CHUNK);
            ssize_t n = 0;
            do {
                n = pread(m_fd, m_chunk.data(), static_cast<std::size_t>(want), m_at);
            } while (n < 0 && errno == EINTR);
            if (n <= 0)
                return false;
            m_receiver.Feed(m_chunk.data(), static_cast<int>(n));
            m_at += n;
        }
        return true;
    }
    long long At() const { return m_at; }

private:
    int m_fd;
    long long m_from;
    long long m_at;
    std::function<void(long long)> m_onFrame;
    std::vector<unsigned char> m_chunk = std::vector<unsigned char>(READ_CHUNK);
    CFrameReceiver m_receiver;
};

// Frames found, handed to the index in batches.
class CBatcher {
public:
    explicit CBatcher(CFrameIndex& index) : m_index(index) {}
    void Add(long long end, std::optional<std::int64_t> micros) {
        m_pending.push_back({end, micros});
        if (micros)
            ++m_timed;
        if (m_pending.size() >= m_batch) {
            Flush(end);
            m_batch = std::min(m_batch * 2, MOST_BATCH);
        }
    }
    void Flush(long long readTo) {
        m_index.Append(m_pending, readTo);
        m_pending.clear();
    }
    long Timed() const { return m_timed; }

private:
    CFrameIndex& m_index;
    std::vector<CFrameIndex::Entry> m_pending;
    std::size_t m_batch = FIRST_BATCH;
    long m_timed = 0;
};

bool SyncAt(int fd, long long at) {
    unsigned char bytes[SYNC_BYTES];
    if (pread(fd, bytes, SYNC_BYTES, at) != SYNC_BYTES)
        return false;
    const int word = (bytes[0] << 16) | (bytes[1] << 8) | bytes[2];
    return word == SYNC_WIDE || word == SYNC_NARROW;
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0)
            close(fd);
    }
};

} // namespace

void CFrameIndexer::Build(const std::string& path, CFrameIndex& index,
                          const std::atomic<bool>& stop) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    const FdCloser closer{fd};
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        index.Finish();
        return;
    }
    const long long size = status.st_size;
    CBatcher batcher(index);
    const auto untimed = [&](long long end) { batcher.Add(end, std::nullopt); };

    TimesProblem problem;
    problem.path = FrameTimesPath(path);
    long long lastEnd = 0;
    // A receiver reading a stretch the times file leaves open; once the
    // file is given up, it reads on to the capture's end.
    std::unique_ptr<CScanner> scanner;
    bool hadLines = false;
    long lastLine = 0;

    const int timesFd = open(problem.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    const FdCloser timesCloser{timesFd};
    if (timesFd < 0 && errno != ENOENT) {
        problem.kind = TimesProblem::Unreadable;
        problem.code = errno;
    }
    if (timesFd >= 0) {
        CLineReader lines(timesFd);
        std::string line;
        long number = 0;
        std::int64_t lastMicros = std::numeric_limits<std::int64_t>::min();
        while (!problem && !stop && lines.Next(&line, &number)) {
            if (line.empty() || line.front() == '#')
                continue;
            problem.line = number;
            const std::size_t space = line.find(' ');
            long long end = -1;
            const char* last = line.data() + (space == std::string::npos ? line.size() : space);
            const auto parsed = std::from_chars(line.data(), last, end);
            const std::optional<std::int64_t> micros =
                space == std::string::npos
                    ? std::nullopt
                    : ParseUtcMicros(std::string_view(line).substr(space + 1));
            problem.end = end;
            problem.earlierLine = lastLine;
            if (parsed.ec != std::errc() || parsed.ptr != last || end <= 0 || !micros)
                problem.kind = TimesProblem::NotATime;
            else if (end == lastEnd)
                problem.kind = TimesProblem::RepeatedEnd;
            else if (end < lastEnd)
                problem.kind = TimesProblem::EndBackwards;
            else if (*micros < lastMicros)
                problem.kind = TimesProblem::TimeBackwards;
            else if (end > size) {
                problem.kind = TimesProblem::PastTheEnd;
                problem.captureBytes = size;
            }
            if (problem)
                break;
            if (end - lastEnd == FRAME_BYTES && SyncAt(fd, end - FRAME_BYTES)) {
                batcher.Add(end, micros);
            } else {
                // The stretch up to this line's end, read as any reader
                // reads it: its last frame must end exactly there.
                bool met = false;
                scanner = std::make_unique<CScanner>(fd, lastEnd, [&](long long found) {
                    met = found == end;
                    batcher.Add(found, met ? micros : std::nullopt);
                });
                scanner->FeedTo(end, stop);
                if (!met) {
                    problem.kind = TimesProblem::NotAFrameEnd;
                    break;
                }
                scanner.reset();
            }
            hadLines = true;
            lastEnd = end;
            lastMicros = *micros;
            lastLine = number;
        }
        if (!problem && lines.Error() != 0) {
            problem.kind = TimesProblem::Unreadable;
            problem.code = lines.Error();
        }
    }

    // The rest of the capture, without times; a times file that stopped
    // short of it is noted.
    long rest = 0;
    const auto restFrame = [&](long long end) {
        ++rest;
        untimed(end);
    };
    if (scanner)
        scanner->SetHandler(restFrame);
    else
        scanner = std::make_unique<CScanner>(fd, lastEnd, restFrame);
    scanner->FeedTo(size, stop);
    if (!problem && hadLines && rest > 0) {
        problem.kind = TimesProblem::EndsEarly;
        problem.line = lastLine;
        problem.end = lastEnd;
    }
    batcher.Flush(size);
    if (problem)
        index.SetTimesNote({problem, batcher.Timed() > 0});
    index.Finish();
}

CFrameIndexer::CFrameIndexer(std::string path) : m_index(std::make_shared<CFrameIndex>()) {
    m_thread = std::thread(
        [index = m_index, path = std::move(path), this] { Build(path, *index, m_stop); });
}

CFrameIndexer::~CFrameIndexer() {
    m_stop = true;
    m_thread.join();
}
