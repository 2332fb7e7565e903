#pragma once
// A capture file played as if the device were sending it: bytes become
// readable at the line rate times a speed, counted on a clock that is handed
// in (the monotonic clock in the program, a stepped one in tests). Playback
// can pause, and can start again at the end instead of ending.
#include "link/bytesource.h"
#include "link/linkfailure.h"

#include <functional>
#include <string>

class CCapturePlayback : public CByteSource {
public:
    // Nanoseconds on a clock that never goes back.
    using Clock = std::function<long long()>;
    static long long MonotonicNanoseconds();

    // Speeds accepted, as multiples of the line rate.
    static constexpr double MIN_SPEED = 0.1;
    static constexpr double MAX_SPEED = 1000.0;
    // A reader that stopped asking for a while (a stalled window) finds at
    // most this much playing time of the stream waiting, not all it missed.
    static constexpr long long MAX_BACKLOG_NANOSECONDS = 1000000000;

    explicit CCapturePlayback(Clock clock = MonotonicNanoseconds);
    ~CCapturePlayback() override;
    CCapturePlayback(const CCapturePlayback&) = delete;
    CCapturePlayback& operator=(const CCapturePlayback&) = delete;

    // Opens a capture and starts playing it at once. False, with a one-line
    // reason in *error, when the file cannot be read, is not a regular file,
    // is empty, or the speed is outside MIN_SPEED..MAX_SPEED.
    bool Open(const std::string& path, double speed, bool loop, std::string* error);

    int BytesQueued() override;
    // Never reads past the end of the capture in one call: a read that
    // starts a new pass starts at the file's first byte (see Pass()).
    int Read(unsigned char* buffer, int count) override;
    bool Close() override;
    // Empty while playing or paused; says the capture ended once its last
    // byte was read (never when looping), or why reading failed.
    std::string Failure() const override;
    // Why reading failed, classified for wording it in the user's
    // language; None unless a read failed.
    const LinkFailure& FailureReason() const { return m_reason; }

    // A paused capture hands out nothing, and its clock stands still.
    void Pause();
    void Resume();
    bool IsPaused() const { return m_paused; }
    bool IsOpen() const { return m_fd >= 0; }
    bool Ended() const { return m_ended; }
    bool Loops() const { return m_loop; }
    double Speed() const { return m_speed; }
    // How many times a looping capture has started again from its first
    // byte; the bytes of the last Read came from this pass.
    int Pass() const { return m_pass; }
    // Playback goes on from byte `position` (within the file) as if it had
    // just started there: paused or not as it was, and no longer ended. A
    // position outside the stretch played (SetStretch) leaves the stretch.
    // False, with Failure() saying why, when the file cannot be read there.
    bool SeekTo(long long position);
    // Plays only the bytes from `first` up to `last` (a stretch of the
    // capture): it starts at `first`, ends (or starts again, looping) at
    // `last`. False, with nothing changed, for a stretch not within the file.
    bool SetStretch(long long first, long long last);
    // Reads `count` bytes at `offset` at once, whatever the pace and
    // position: for drawing the frame a seek lands on. The bytes read.
    int ReadAt(long long offset, unsigned char* buffer, int count);
    // The file's size, and how far into it playback is.
    long long Size() const { return m_size; }
    long long Position() const { return m_position; }
    const std::string& Path() const { return m_path; }

private:
    long long PlayedNanoseconds() const;
    // Where playback ends: the stretch's end, or the file's.
    long long StopAt() const;
    // The stream's bytes in `nanoseconds` of playing time at the speed.
    long long BytesIn(long long nanoseconds) const;
    long long DueBytes() const;
    void Catch();
    bool Rewind();
    void ReadFailed(int error);

    Clock m_clock;
    std::string m_path;
    int m_fd = -1;
    double m_speed = 1.0;
    bool m_loop = false;
    long long m_size = 0;
    long long m_position = 0;
    // The stretch played: its first byte, and its end (-1: the file's end).
    long long m_first = 0;
    long long m_last = -1;
    int m_pass = 0;
    bool m_ended = false;
    std::string m_failure;
    LinkFailure m_reason;

    // Playing time: what earlier stretches added up to, and when the
    // current one began (while not paused).
    bool m_paused = false;
    long long m_playedBefore = 0;
    long long m_resumedAt = 0;
    // Bytes handed out, counted against the playing time. Moves forward
    // when the reader fell far behind, so playback resumes instead of
    // racing through the backlog.
    long long m_handedOut = 0;
    long long m_skippedDue = 0;
};
