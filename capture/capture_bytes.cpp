/*
 * Reads a byte range of a file with positioned reads into a stack buffer of at most
 * MAX_BYTES_PER_TICK bytes and hands each piece to the sink in order, stopping with a message when
 * the open or a read fails or the file ends early.
 */
#include "capture/capture_bytes.h"

#include "link/tick.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

bool ReadCaptureBytes(const std::string& path, long long begin, long long end,
                      const CaptureBytesSink& sink, std::string* error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // Closes the descriptor on every return after a successful open.
    struct FdCloser {
        int fd;
        ~FdCloser() { close(fd); }
    } closer{fd};
    unsigned char buffer[MAX_BYTES_PER_TICK];
    for (long long at = begin; at < end;) {
        const long long want = std::min<long long>(sizeof buffer, end - at);
        const ssize_t got = pread(fd, buffer, static_cast<std::size_t>(want), at);
        // An interrupted read is retried at the same offset.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = "cannot read " + path + ": " + std::strerror(errno);
            return false;
        }
        if (got == 0) {
            *error = path + " ends at byte " + std::to_string(at) + ", before byte " +
                     std::to_string(end);
            return false;
        }
        sink(buffer, static_cast<int>(got));
        at += got;
    }
    return true;
}
