/*
 * Writes a cut of a capture by reading the stretch's bytes once: each piece goes both to a frame
 * receiver and to a temporary file, while the receiver's frame handler builds the times text from
 * the source's times for the same frames. Both outputs go to temporary files beside their final
 * names and are linked into place only after the bytes are synced and closed. The temporaries are
 * unlinked by their destructors on every path, so a failure leaves neither output behind.
 */
#include "capture/capture_cut.h"

#include "capture/capture_bytes.h"
#include "link/frame_receiver.h"
#include "link/new_file_mode.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A path without a slash lies in the current folder; a path whose only slash is the first
    // keeps "/" rather than an empty folder name.
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// A new file under a temporary name beside `final`, removed again unless
// kept under its name.
class CTemporaryFile {
public:
    // Once Name has linked the final name, unlinking the temporary name leaves the file under its
    // final name only.
    ~CTemporaryFile() {
        if (m_fd >= 0)
            close(m_fd);
        if (!m_path.empty())
            unlink(m_path.c_str());
    }

    bool Open(const std::string& final, std::string* error) {
        std::vector<char> name(final.begin(), final.end());
        const std::string suffix = ".partial-XXXXXX";
        name.insert(name.end(), suffix.begin(), suffix.end());
        name.push_back('\0');
        // mkostemp replaces the trailing XXXXXX in place, so the name must be a writable,
        // null-terminated buffer; the file is created in final's folder.
        m_fd = mkostemp(name.data(), O_CLOEXEC);
        if (m_fd < 0) {
            *error = "cannot write in " + Folder(final) + ": " + std::strerror(errno);
            return false;
        }
        m_path = name.data();
        // The modes any new file of the user's gets, as --record's.
        fchmod(m_fd, NewFileMode());
        return true;
    }

    bool Write(const void* bytes, std::size_t count, std::string* error) {
        const char* at = static_cast<const char*>(bytes);
        while (count > 0) {
            // write can write fewer bytes than asked, so the loop goes on from where it stopped
            // until count reaches zero.
            const ssize_t n = write(m_fd, at, count);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                *error = "cannot write " + m_path + ": " + std::strerror(errno);
                return false;
            }
            at += n;
            count -= static_cast<std::size_t>(n);
        }
        return true;
    }

    bool Finish(std::string* error) {
        // close runs even when fsync fails, and m_fd becomes -1 so the destructor does not close
        // it a second time.
        const bool synced = fsync(m_fd) == 0;
        const bool closed = close(m_fd) == 0;
        m_fd = -1;
        if (!synced || !closed) {
            *error = "cannot write " + m_path + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

    // Gives the file its name; an existing file by that name is left as it
    // is and the file is not named.
    bool Name(const std::string& final, std::string* error) {
        // link, unlike rename, fails with EEXIST rather than replacing a file already under the
        // final name.
        if (link(m_path.c_str(), final.c_str()) != 0) {
            *error = errno == EEXIST ? final + " exists; a cut never replaces a file"
                                     : "cannot write " + final + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

private:
    int m_fd = -1;
    std::string m_path;
};

bool Exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

} // namespace

bool WriteCut(const std::string& capturePath, const CFrameTimes& times,
              const CaptureStretch& stretch, const std::string& out, CutResult* result,
              std::string* error) {
    const std::string timesPath = FrameTimesPath(out);
    for (const std::string& path : {out, timesPath}) {
        if (Exists(path)) {
            *error = path + " exists; a cut never replaces a file";
            return false;
        }
    }
    CTemporaryFile bytes;
    CTemporaryFile lines;
    // The times temporary is opened only when the capture has times at all.
    if (!bytes.Open(out, error) || (!times.Empty() && !lines.Open(timesPath, error)))
        return false;

    *result = CutResult();
    std::string text = "# frame end (bytes into the capture) and UTC time it was received, cut "
                       "from bytes " +
                       std::to_string(stretch.firstByte) + " to " +
                       std::to_string(stretch.lastEnd) + " of the capture it came from\n";
    // The cut's frames found as its reader will find them, each timed by the
    // original's line for the same frame.
    CFrameReceiver receiver([&](const SampleBlock&, int) {
        ++result->frames;
        // The receiver counts ends from the cut's first byte, so adding firstByte gives the end in
        // the original capture, which times is looked up by.
        const std::string time = times.At(stretch.firstByte + receiver.FrameEnd());
        if (time.empty())
            return;
        ++result->timedFrames;
        text += std::to_string(receiver.FrameEnd()) + ' ' + time + '\n';
    });
    std::string writeError;
    const bool read = ReadCaptureBytes(
        capturePath, stretch.firstByte, stretch.lastEnd,
        [&](const unsigned char* data, int count) {
            receiver.Feed(data, count);
            // After the first write error no more writes are tried, but the receiver is still fed;
            // result->bytes counts only bytes written.
            if (writeError.empty() &&
                bytes.Write(data, static_cast<std::size_t>(count), &writeError))
                result->bytes += count;
        },
        error);
    if (!read)
        return false;
    if (!writeError.empty()) {
        *error = writeError;
        return false;
    }
    if (!bytes.Finish(error))
        return false;
    const bool timed = result->timedFrames > 0;
    // When no frame got a time, no times file is written, and the lines temporary, if opened, is
    // removed by its destructor.
    if (timed && (!lines.Write(text.data(), text.size(), error) || !lines.Finish(error)))
        return false;
    if (!bytes.Name(out, error))
        return false;
    if (timed && !lines.Name(timesPath, error)) {
        // The capture is already named, so it is unlinked to leave neither file.
        unlink(out.c_str());
        return false;
    }
    return true;
}
