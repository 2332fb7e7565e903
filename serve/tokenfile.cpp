#include "serve/tokenfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<std::string> Fail(std::string* error, const std::string& reason) {
    if (error)
        *error = reason;
    return std::nullopt;
}

bool Space(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

std::optional<std::string> ReadTokenFile(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Fail(error, path + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Fail(error, path + ": not a regular file");
    }
    if (info.st_mode & S_IROTH) {
        ::close(fd);
        return Fail(error, path + ": every user may read it (chmod o-r)");
    }
    std::string text;
    char buffer[512];
    ssize_t n;
    while (text.size() <= kMaxTokenLength + 2 && (n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    text = text.substr(0, text.find('\n'));
    std::size_t first = 0, last = text.size();
    while (first < last && Space(text[first]))
        ++first;
    while (last > first && Space(text[last - 1]))
        --last;
    text = text.substr(first, last - first);
    if (text.empty())
        return Fail(error, path + ": no token on its first line");
    if (text.size() > kMaxTokenLength)
        return Fail(error, path + ": the token is longer than " + std::to_string(kMaxTokenLength) +
                               " characters");
    return text;
}
