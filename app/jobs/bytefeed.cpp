#include "app/jobs/bytefeed.h"

#include "link/tick.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::string Name(const std::string& path) {
    return path == "-" ? "standard input" : path;
}

std::string Reason(const std::string& path, const char* what) {
    return "cannot " + std::string(what) + " " + Name(path) + ": " + std::strerror(errno);
}

} // namespace

bool FeedCapture(const std::string& path, const ByteSink& sink, std::string* error) {
    const bool stdinput = path == "-";
    const int fd = stdinput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = Reason(path, "open");
        return false;
    }
    unsigned char buffer[MAX_BYTES_PER_TICK];
    bool ok = true;
    bool any = false;
    for (;;) {
        // read() hands back what has arrived, so a pipe is followed as it
        // is written rather than a buffer-full at a time.
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            *error = Reason(path, "read");
            ok = false;
            break;
        }
        any = true;
        sink(buffer, static_cast<int>(got));
    }
    // Nothing to decode is a mistake in what was given, as it is for --play.
    if (ok && !any) {
        *error = Name(path) + " is empty";
        ok = false;
    }
    if (!stdinput)
        close(fd);
    return ok;
}
