// Stands in for the receiver front end: writes its byte stream to standard
// output, a file or a pseudo-terminal. See --help.
#include "sim/line_pacer.h"
#include "sim/frames.h"
#include "sim/options.h"
#include "link/wireformat.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// A stop request ends the process at once. A flag checked by the loop would
// miss a signal that lands just before a write which then blocks for good
// (a full pseudo-terminal nobody reads); everything written so far went out
// through write(2), so nothing buffered is lost.
void OnStopSignal(int) {
    _exit(0);
}

void InstallSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A reader that goes away shows as EPIPE from write, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);
}

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "vantor-sim: %s\n", message.c_str());
    return status;
}

enum class WriteResult { Done, ReaderGone, Failed };

WriteResult WriteAll(int fd, const unsigned char* data, size_t size) {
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
            return WriteResult::ReaderGone;
        }
        return WriteResult::Failed;
    }
    return WriteResult::Done;
}

// Generated frames or a replayed capture, handed out in pieces of any size.
class CByteSource {
public:
    explicit CByteSource(const SimOptions& options) : m_options(options), m_frames(options) {}

    bool OpenReplay(std::string& error) {
        m_replay = open(m_options.replayPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_replay < 0) {
            error = "cannot read " + m_options.replayPath + ": " + std::strerror(errno);
            return false;
        }
        unsigned char probe;
        if (read(m_replay, &probe, 1) != 1 || lseek(m_replay, 0, SEEK_SET) != 0) {
            error = m_options.replayPath + " is empty or cannot be rewound";
            return false;
        }
        return true;
    }
    ~CByteSource() {
        if (m_replay >= 0) {
            close(m_replay);
        }
    }
    CByteSource(const CByteSource&) = delete;
    CByteSource& operator=(const CByteSource&) = delete;

    // Appends up to `count` bytes to `out`; false once the source has ended
    // (or a read failed) and nothing more will come.
    bool Take(size_t count, std::vector<unsigned char>& out) {
        while (count > 0) {
            if (m_pos == m_chunk.size() && !Refill()) {
                return false;
            }
            const size_t n = std::min(count, m_chunk.size() - m_pos);
            out.insert(out.end(), m_chunk.begin() + static_cast<long>(m_pos),
                       m_chunk.begin() + static_cast<long>(m_pos + n));
            m_pos += n;
            count -= n;
        }
        return true;
    }

private:
    bool Refill() {
        m_pos = 0;
        if (m_replay < 0) {
            if (m_options.frames >= 0 && m_made >= m_options.frames) {
                m_chunk.clear();
                return false;
            }
            ++m_made;
            m_chunk = m_frames.Next();
            return true;
        }
        m_chunk.resize(65536);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const ssize_t n = read(m_replay, m_chunk.data(), m_chunk.size());
            if (n > 0) {
                m_chunk.resize(static_cast<size_t>(n));
                return true;
            }
            if (n < 0 || m_options.once || lseek(m_replay, 0, SEEK_SET) != 0) {
                break;
            }
        }
        m_chunk.clear();
        return false;
    }

    const SimOptions& m_options;
    CSimFrames m_frames;
    int m_replay = -1;
    long long m_made = 0;
    std::vector<unsigned char> m_chunk;
    size_t m_pos = 0;
};

// A pseudo-terminal whose slave end we keep open and raw, so that readers
// may come and go and always find the line set up for the stream.
bool OpenPty(int& master, int& slave, std::string& error) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    const char* name = ptsname(master);
    slave = name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    termios tio{};
    if (slave < 0 || tcgetattr(slave, &tio) != 0) {
        error = std::string("cannot open the pseudo-terminal's slave: ") + std::strerror(errno);
        return false;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, B230400);
    cfsetospeed(&tio, B230400);
    tcsetattr(slave, TCSANOW, &tio);
    std::printf("%s\n", name);
    std::fflush(stdout);
    return true;
}

// Closing a pseudo-terminal's master throws away what its reader has not
// taken yet, and the kernel holds kilobytes of it. At the end of a finite
// stream, wait until nothing has been waiting to be read for a few checks in
// a row (the kernel refills the reader's queue at once while it holds more),
// but not for ever when nobody reads.
void WaitForReader(int slave) {
    constexpr int kCheckMicroseconds = 20000;
    constexpr int kEmptyChecks = 5;
    constexpr int kMostChecks = 250; // 5 s
    int empty = 0;
    for (int check = 0; check < kMostChecks && empty < kEmptyChecks; ++check) {
        int queued = 0;
        if (ioctl(slave, FIONREAD, &queued) != 0) {
            return;
        }
        empty = queued == 0 ? empty + 1 : 0;
        usleep(kCheckMicroseconds);
    }
}

int Stream(const SimOptions& options, int fd, CByteSource& source) {
    CLinePacer pacer(LINE_BYTES_PER_SECOND, 10000);
    std::vector<unsigned char> buffer;
    bool more = true;
    while (more) {
        long due = 65536;
        if (!options.fast) {
            due = pacer.NextAllowance();
            if (due <= 0) {
                continue;
            }
        }
        buffer.clear();
        more = source.Take(static_cast<size_t>(due), buffer);
        switch (WriteAll(fd, buffer.data(), buffer.size())) {
        case WriteResult::Done:
            pacer.Sent(static_cast<long>(buffer.size()));
            break;
        case WriteResult::ReaderGone:
            return 0;
        case WriteResult::Failed:
            return Fail(1, std::string("write failed: ") + std::strerror(errno));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    SimOptions options;
    std::string error;
    if (!ParseSimOptions(argc, argv, options, error)) {
        return Fail(2, error);
    }
    if (options.help) {
        std::fputs(SimUsage(), stdout);
        return 0;
    }
    InstallSignals();

    CByteSource source(options);
    if (!options.replayPath.empty() && !source.OpenReplay(error)) {
        return Fail(2, error);
    }
    int fd = STDOUT_FILENO;
    int ptySlave = -1;
    if (options.output == SimOutput::File) {
        fd = open(options.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            return Fail(2, "cannot write " + options.outPath + ": " + std::strerror(errno));
        }
    } else if (options.output == SimOutput::Pty && !OpenPty(fd, ptySlave, error)) {
        return Fail(2, error);
    }
    const int status = Stream(options, fd, source);
    if (status == 0 && ptySlave >= 0) {
        WaitForReader(ptySlave);
    }
    if (fd != STDOUT_FILENO && close(fd) != 0 && status == 0) {
        return Fail(1, std::string("closing the output failed: ") + std::strerror(errno));
    }
    if (ptySlave >= 0) {
        close(ptySlave);
    }
    return status;
}
