#pragma once
// Records the device's byte stream into a capture file: the raw bytes exactly
// as they arrived, in order. The window's tick only appends to a memory
// buffer; a thread of the writer's own moves the bytes to the file, so a slow
// or stalled disk never holds up the tick. Bytes wait at most a flush interval
// before they are written, and the file is synced when the recording ends.
//
// A failure (disk full, the file removed, an I/O error, a disk that falls too
// far behind) ends the recording: what was written up to then stays in the
// file, later bytes are refused, and Failure() says why in one line.
#include "link/linkfailure.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct CaptureWriterLimits {
    // Bytes waiting for the disk before the recording gives up on it: about
    // twelve minutes of the stream at the line rate.
    std::size_t maxPendingBytes = 16u << 20;
    // The longest a byte waits in memory before it is written.
    int flushIntervalMs = 500;
};

class CCaptureWriter {
public:
    using Limits = CaptureWriterLimits;

    // Creates a new file at path and starts recording into it. An existing
    // file is never opened, let alone overwritten. Null, with a one-line
    // reason in *error, when the file cannot be created.
    static std::unique_ptr<CCaptureWriter> Create(const std::string& path, std::string* error);
    static std::unique_ptr<CCaptureWriter> Create(const std::string& path, const Limits& limits,
                                                  std::string* error);
    // Whether Create would make a new file at path now, without making it:
    // false, with the reason Create would give, when something is there by
    // that name or the folder takes no new file.
    static bool MayCreate(const std::string& path, std::string* error);
    // Records into a descriptor that is already open (a pipe, a device); the
    // writer owns and closes it. `name` names it in failure reasons.
    static std::unique_ptr<CCaptureWriter> Adopt(int fd, const std::string& name,
                                                 const Limits& limits = Limits());

    CCaptureWriter(const CCaptureWriter&) = delete;
    CCaptureWriter& operator=(const CCaptureWriter&) = delete;
    // Finishes: the bytes still waiting are written and the file synced.
    ~CCaptureWriter();

    // Queues bytes for the file without waiting for it. False once the
    // recording has ended (stopped or failed); then nothing is queued.
    bool Append(const unsigned char* bytes, int count);
    // Ends the recording: no more bytes are taken; those queued are written,
    // synced and the file closed in the background.
    void Stop();
    // Stops and waits until the file is written, synced and closed.
    void Finish();

    // True while bytes are taken.
    bool IsRecording() const;
    // True once the file is closed, after a stop or a failure.
    bool IsClosed() const;
    // Bytes taken so far: the size the capture will have unless it fails.
    long long BytesRecorded() const;
    // Bytes in the file so far.
    long long BytesWritten() const;
    // Empty unless the recording ended on a failure; then why, in one line.
    std::string Failure() const;
    // The same failure classified, for wording it in the user's language;
    // None unless the recording ended on a failure.
    LinkFailure FailureReason() const;
    const std::string& Name() const { return m_name; }

private:
    CCaptureWriter(int fd, const std::string& name, const Limits& limits);
    void Run();
    bool WriteAll(const std::vector<unsigned char>& bytes);
    bool StillLinked();
    void Fail(const std::string& text, const LinkFailure& reason);

    const int m_fd;
    const std::string m_name;
    const Limits m_limits;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex.
    std::vector<unsigned char> m_pending;
    bool m_accepting = true;
    bool m_closed = false;
    long long m_recorded = 0;
    long long m_written = 0;
    std::string m_failure;
    LinkFailure m_reason;

    std::thread m_thread;
};
