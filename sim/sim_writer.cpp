#include "sim/sim_writer.h"

#include "link/wireformat.h"
#include "sim/line_pacer.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Bytes written per round when not paced.
constexpr long kFastPiece = 65536;
// The pacer's tick: small enough that a reader polling every 10 ms always
// finds fresh bytes.
constexpr long kPacingTickMicroseconds = 10000;

SimWriteEnd WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EPIPE || errno == EIO || errno == ECONNRESET)) {
            return SimWriteEnd::ReaderGone;
        }
        return SimWriteEnd::Failed;
    }
    return SimWriteEnd::Done;
}

} // namespace

SimWriteEnd WriteStream(const SimOptions& options, int fd, CSimStream& stream, std::string& error) {
    CLinePacer pacer(LINE_BYTES_PER_SECOND, kPacingTickMicroseconds);
    std::vector<unsigned char> buffer;
    bool more = true;
    while (more) {
        long due = kFastPiece;
        if (!options.fast) {
            due = pacer.NextAllowance();
            if (due <= 0) {
                continue;
            }
        }
        buffer.clear();
        more = stream.Take(static_cast<size_t>(due), buffer);
        switch (WriteAll(fd, buffer.data(), buffer.size())) {
        case SimWriteEnd::Done:
            pacer.Sent(static_cast<long>(buffer.size()));
            break;
        case SimWriteEnd::ReaderGone:
            return SimWriteEnd::ReaderGone;
        case SimWriteEnd::Failed:
            error = std::string("write failed: ") + std::strerror(errno);
            return SimWriteEnd::Failed;
        }
    }
    return SimWriteEnd::Done;
}
