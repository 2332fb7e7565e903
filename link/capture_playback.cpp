/*
 * Paces a capture file's bytes by a playing time read from the handed-in clock. PlayedNanoseconds
 * adds the running span since m_resumedAt to m_playedBefore, BytesIn turns that time into bytes,
 * and m_handedOut counts what Read gave out against it. BytesQueued and Read both call Catch
 * first, so a reader that fell behind finds at most one backlog limit due. Read walks m_position
 * up to StopAt, starting a new pass when looping; SeekTo and SetStretch restart the pace from
 * zero.
 */
#include "link/capture_playback.h"

#include "link/wireformat.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr long double kNsPerSecond = 1e9L;

std::string Because(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

} // namespace

// 2 s and 5 ns on CLOCK_MONOTONIC give 2000000005.
long long CCapturePlayback::MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

CCapturePlayback::CCapturePlayback(Clock clock) : m_clock(std::move(clock)) {}

CCapturePlayback::~CCapturePlayback() {
    Close();
}

bool CCapturePlayback::Open(const std::string& path, double speed, bool loop, std::string* error) {
    Close();
    // A negated range test, so a NaN speed, which fails every comparison, is refused too.
    if (!(speed >= MIN_SPEED && speed <= MAX_SPEED)) {
        *error = "the playback speed must be from 0.1 to 1000 times the line rate";
        return false;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = Because("cannot open " + path, errno);
        return false;
    }
    struct stat info {};
    // Reading one byte at offset 0 proves the file readable without moving the descriptor's
    // position.
    unsigned char probe = 0;
    std::string why;
    if (fstat(fd, &info) != 0)
        why = Because("cannot read " + path, errno);
    else if (!S_ISREG(info.st_mode))
        why = path + " is not a capture file (not a regular file)";
    else if (info.st_size == 0)
        why = path + " is empty";
    else if (pread(fd, &probe, 1, 0) != 1)
        why = Because("cannot read " + path, errno);
    if (!why.empty()) {
        close(fd);
        *error = why;
        return false;
    }
    // Nothing is kept until every check has passed; the pace starts at the clock's present
    // reading.
    m_path = path;
    m_fd = fd;
    m_speed = speed;
    m_loop = loop;
    m_size = info.st_size;
    m_position = 0;
    m_first = 0;
    m_last = -1;
    m_pass = 0;
    m_ended = false;
    m_failure.clear();
    m_reason = {};
    m_paused = false;
    m_playedBefore = 0;
    m_resumedAt = m_clock();
    m_handedOut = 0;
    m_skippedDue = 0;
    return true;
}

bool CCapturePlayback::Close() {
    if (m_fd < 0)
        return false;
    // Only the descriptor is released; path, size and position stay readable.
    const int fd = m_fd;
    m_fd = -1;
    return close(fd) == 0;
}

void CCapturePlayback::ReadFailed(int error) {
    m_failure = Because("cannot read " + m_path, error);
    m_reason = {LinkFailure::System, m_path, error};
}

std::string CCapturePlayback::Failure() const {
    return m_failure;
}

void CCapturePlayback::Pause() {
    if (m_paused)
        return;
    // PlayedNanoseconds returns this frozen time until Resume starts a new running span.
    m_playedBefore = PlayedNanoseconds();
    m_paused = true;
}

void CCapturePlayback::Resume() {
    if (!m_paused)
        return;
    m_resumedAt = m_clock();
    m_paused = false;
}

long long CCapturePlayback::PlayedNanoseconds() const {
    if (m_paused)
        return m_playedBefore;
    const long long now = m_clock();
    // A clock reading not ahead of m_resumedAt adds nothing, so the time never drops below
    // m_playedBefore.
    return m_playedBefore + (now > m_resumedAt ? now - m_resumedAt : 0);
}

long long CCapturePlayback::BytesIn(long long nanoseconds) const {
    // In long double: nanoseconds times bytes per second leaves the range of
    // a 64-bit integer after minutes at the highest speed, days at the line
    // rate.
    const long double rate = static_cast<long double>(LINE_BYTES_PER_SECOND) * m_speed;
    // At speed 2, half a second gives LINE_BYTES_PER_SECOND bytes; the cast truncates toward zero.
    return static_cast<long long>(static_cast<long double>(nanoseconds) * rate / kNsPerSecond);
}

long long CCapturePlayback::DueBytes() const {
    return BytesIn(PlayedNanoseconds()) - m_skippedDue;
}

void CCapturePlayback::Catch() {
    // At speed 1 the limit is one second's bytes: after five seconds with nothing taken, five
    // seconds are due and the four beyond the limit are written off into m_skippedDue.
    const long long backlogLimit = BytesIn(MAX_BACKLOG_NANOSECONDS);
    const long long backlog = DueBytes() - m_handedOut;
    if (backlog > backlogLimit)
        m_skippedDue += backlog - backlogLimit;
}

int CCapturePlayback::BytesQueued() {
    if (m_fd < 0 || m_paused || !m_failure.empty())
        return 0;
    Catch();
    long long n = DueBytes() - m_handedOut;
    // Without looping the count stops at playback's end; looping, it may exceed the pass's
    // remainder, which Read then spreads over calls.
    if (!m_loop && n > StopAt() - m_position)
        n = StopAt() - m_position;
    if (n <= 0)
        return 0;
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

bool CCapturePlayback::Rewind() {
    if (lseek(m_fd, m_first, SEEK_SET) != m_first) {
        ReadFailed(errno);
        return false;
    }
    m_position = m_first;
    ++m_pass;
    return true;
}

int CCapturePlayback::Read(unsigned char* buffer, int count) {
    if (m_fd < 0 || count <= 0)
        return 0;
    if (buffer == nullptr)
        return -1;
    if (m_paused || !m_failure.empty())
        return 0;
    Catch();
    const long long due = DueBytes() - m_handedOut;
    if (due <= 0)
        return 0;
    // At playback's end with bytes due, the new pass starts here, so one Read never spans two
    // passes.
    if (m_position >= StopAt() && !Rewind())
        return -1;
    long long want = count;
    if (want > due)
        want = due;
    if (want > StopAt() - m_position)
        want = StopAt() - m_position;
    // Retried only when a signal interrupted it; any other error becomes the failure.
    ssize_t got = 0;
    do {
        got = read(m_fd, buffer, static_cast<size_t>(want));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        ReadFailed(errno);
        return -1;
    }
    if (got == 0) {
        // The file became shorter while it played: its end is here now.
        m_size = m_position;
        if (m_size == 0)
            m_failure = m_path + " is empty";
    }
    m_position += got;
    m_handedOut += got;
    // The capture ends on its last byte, so Failure() says so as soon as the final bytes are
    // handed out.
    if (!m_loop && m_position >= StopAt() && m_failure.empty()) {
        m_ended = true;
        m_failure = "the capture ended";
    }
    return static_cast<int>(got);
}

bool CCapturePlayback::SeekTo(long long position) {
    if (m_fd < 0)
        return false;
    if (lseek(m_fd, position, SEEK_SET) != position) {
        ReadFailed(errno);
        return false;
    }
    m_position = position;
    // A seek out of the stretch played leaves it: the whole capture plays.
    if (position < m_first || position > StopAt()) {
        m_first = 0;
        m_last = -1;
    }
    m_ended = false;
    m_failure.clear();
    m_reason = {};
    // The pace starts afresh from here.
    m_playedBefore = 0;
    m_resumedAt = m_clock();
    m_handedOut = 0;
    m_skippedDue = 0;
    return true;
}

int CCapturePlayback::ReadAt(long long offset, unsigned char* buffer, int count) {
    // pread leaves the descriptor's position, and so playback, untouched; a read error reads as 0
    // bytes.
    if (m_fd < 0 || count <= 0)
        return 0;
    ssize_t got = 0;
    do {
        got = pread(m_fd, buffer, static_cast<size_t>(count), offset);
    } while (got < 0 && errno == EINTR);
    return got < 0 ? 0 : static_cast<int>(got);
}

bool CCapturePlayback::SetStretch(long long first, long long last) {
    // The stretch must hold at least one byte within the file's current size.
    if (m_fd < 0 || first < 0 || last <= first || last > m_size)
        return false;
    m_first = first;
    m_last = last;
    return SeekTo(first);
}

long long CCapturePlayback::StopAt() const {
    // m_size shrinks when a read finds the file shorter, so a stretch end past it falls back to
    // the file's end.
    return m_last >= 0 && m_last < m_size ? m_last : m_size;
}
