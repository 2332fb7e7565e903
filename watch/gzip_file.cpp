#include "watch/gzip_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

bool Fail(const std::string& what, const std::string& path, int code, std::string* error) {
    *error = "cannot " + what + " " + path + ": " + std::strerror(code);
    return false;
}

} // namespace

bool CompressFile(const std::string& plainPath, const std::string& gzPath, std::string* error) {
    error->clear();
    const int in = open(plainPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Fail("read", plainPath, errno, error);
    const int out = open(gzPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int code = errno;
        close(in);
        return Fail("create", gzPath, code, error);
    }
    // zlib closes the descriptor it is given; `out` stays open for the sync.
    const int zfd = dup(out);
    gzFile gz = zfd >= 0 ? gzdopen(zfd, "wb") : nullptr;
    bool ok = gz != nullptr;
    int code = ok ? 0 : errno;
    if (!gz && zfd >= 0)
        close(zfd);
    std::vector<char> buffer(1 << 16);
    while (ok) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = "cannot read " + plainPath + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (gzwrite(gz, buffer.data(), static_cast<unsigned>(got)) != got) {
            code = errno ? errno : EIO;
            ok = false;
        }
    }
    if (gz) {
        errno = 0;
        if (gzclose(gz) != Z_OK && ok) {
            code = errno ? errno : EIO;
            ok = false;
        }
    }
    if (ok && fsync(out) != 0) {
        code = errno;
        ok = false;
    }
    close(in);
    if (close(out) != 0 && ok) {
        code = errno;
        ok = false;
    }
    if (!ok) {
        unlink(gzPath.c_str());
        if (error->empty())
            Fail("write", gzPath, code, error);
        return false;
    }
    unlink(plainPath.c_str());
    return true;
}
