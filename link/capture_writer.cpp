#include "link/capture_writer.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Once this much is waiting, it is written without waiting for the flush
// interval: fewer, larger writes, and the buffer stays small.
constexpr std::size_t kWriteChunkBytes = 64u << 10;

std::string Because(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

} // namespace

std::unique_ptr<CCaptureWriter> CCaptureWriter::Create(const std::string& path,
                                                       std::string* error) {
    return Create(path, Limits(), error);
}

std::unique_ptr<CCaptureWriter> CCaptureWriter::Create(const std::string& path,
                                                       const Limits& limits, std::string* error) {
    // O_EXCL: a capture never replaces a file, whatever its name or a
    // symbolic link in its place points at.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = Because("cannot create " + path, errno);
        return nullptr;
    }
    return Adopt(fd, path, limits);
}

bool CCaptureWriter::MayCreate(const std::string& path, std::string* error) {
    // The same answers as Create's open: a name that is taken (even by a
    // dangling link), then what the folder allows.
    struct stat info {};
    const int taken = lstat(path.c_str(), &info) == 0 ? EEXIST : errno;
    if (taken != ENOENT) {
        *error = Because("cannot create " + path, taken);
        return false;
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        *error = Because("cannot create " + path, errno);
        return false;
    }
    return true;
}

std::unique_ptr<CCaptureWriter> CCaptureWriter::Adopt(int fd, const std::string& name,
                                                      const Limits& limits) {
    return std::unique_ptr<CCaptureWriter>(new CCaptureWriter(fd, name, limits));
}

CCaptureWriter::CCaptureWriter(int fd, const std::string& name, const Limits& limits)
    : m_fd(fd), m_name(name), m_limits(limits) {
    m_thread = std::thread([this] { Run(); });
}

CCaptureWriter::~CCaptureWriter() {
    Finish();
}

bool CCaptureWriter::Append(const unsigned char* bytes, int count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_accepting)
        return false;
    if (count <= 0 || bytes == nullptr)
        return true;
    const std::size_t n = static_cast<std::size_t>(count);
    if (m_pending.size() + n > m_limits.maxPendingBytes) {
        // Dropping bytes would leave a capture with a hole in it; ending the
        // recording keeps it a faithful start of the stream. What is already
        // waiting is still written.
        m_failure = "the disk did not keep up with the stream (" +
                    std::to_string(m_pending.size() >> 10) + " KiB waiting to be written to " +
                    m_name + ")";
        m_reason = {LinkFailure::System, m_name, ENOBUFS};
        m_accepting = false;
        m_wake.notify_one();
        return false;
    }
    const bool wasEmpty = m_pending.empty();
    m_pending.insert(m_pending.end(), bytes, bytes + n);
    m_recorded += count;
    // The first byte waiting starts the flush interval; a full chunk is
    // written at once.
    if (wasEmpty || m_pending.size() >= kWriteChunkBytes)
        m_wake.notify_one();
    return true;
}

void CCaptureWriter::Stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_accepting = false;
    m_wake.notify_one();
}

void CCaptureWriter::Finish() {
    Stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool CCaptureWriter::IsRecording() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accepting;
}

bool CCaptureWriter::IsClosed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}

long long CCaptureWriter::BytesRecorded() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_recorded;
}

long long CCaptureWriter::BytesWritten() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}

std::string CCaptureWriter::Failure() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failure;
}

LinkFailure CCaptureWriter::FailureReason() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reason;
}

void CCaptureWriter::Fail(const std::string& text, const LinkFailure& reason) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failure.empty()) {
        m_failure = text;
        m_reason = reason;
    }
    m_accepting = false;
    // These can no longer follow the bytes that failed.
    m_pending.clear();
}

void CCaptureWriter::Run() {
    const auto interval = std::chrono::milliseconds(m_limits.flushIntervalMs);
    std::vector<unsigned char> batch;
    bool ok = true;
    while (ok) {
        bool last = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_pending.empty() || !m_accepting; });
            if (m_accepting && m_pending.size() < kWriteChunkBytes) {
                m_wake.wait_for(lock, interval, [this] {
                    return !m_accepting || m_pending.size() >= kWriteChunkBytes;
                });
            }
            // The two buffers trade places, so each keeps its capacity and
            // appending rarely allocates.
            batch.swap(m_pending);
            last = !m_accepting;
        }
        ok = WriteAll(batch) && StillLinked();
        batch.clear();
        if (last)
            break;
    }
    // Whatever reached the file is kept: synced even after a failure.
    if (fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        Fail(Because("cannot sync " + m_name, errno), {LinkFailure::System, m_name, errno});
    if (close(m_fd) != 0 && errno != EINTR)
        Fail(Because("cannot close " + m_name, errno), {LinkFailure::System, m_name, errno});
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
}

bool CCaptureWriter::WriteAll(const std::vector<unsigned char>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Nothing written without an error: the device is full.
            const int error = n < 0 ? errno : ENOSPC;
            Fail(Because("cannot write " + m_name, error), {LinkFailure::System, m_name, error});
            return false;
        }
        done += static_cast<std::size_t>(n);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_written += n;
    }
    return true;
}

bool CCaptureWriter::StillLinked() {
    // Writes into a file whose name was removed (its folder deleted) still
    // succeed, and everything is lost at close: notice it and say so.
    struct stat info {};
    if (fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 0) {
        Fail(m_name + " was removed while recording", {LinkFailure::System, m_name, ENOENT});
        return false;
    }
    return true;
}
