#include "watch/row_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::string Reason(const std::string& what, const std::string& path, int code) {
    return "cannot " + what + " " + path + ": " + std::strerror(code);
}

} // namespace

std::unique_ptr<CRowFile> CRowFile::Create(const std::string& path, std::string* error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = Reason("create", path, errno);
        return nullptr;
    }
    return std::unique_ptr<CRowFile>(new CRowFile(fd, path));
}

CRowFile::~CRowFile() {
    if (m_fd >= 0)
        close(m_fd);
}

bool CRowFile::WriteRow(const std::string& row, std::string* error) {
    if (m_fd < 0) {
        *error = Reason("write", m_path, EBADF);
        return false;
    }
    std::size_t done = 0;
    while (done < row.size()) {
        const ssize_t wrote = write(m_fd, row.data() + done, row.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            const int code = wrote < 0 ? errno : ENOSPC;
            // Back to the last whole row; the part written goes.
            if (done > 0 && ftruncate(m_fd, m_size) == 0)
                lseek(m_fd, m_size, SEEK_SET);
            *error = Reason("write", m_path, code);
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    m_size += static_cast<long long>(row.size());
    ++m_rows;
    return true;
}

bool CRowFile::Sync(std::string* error) {
    if (m_fd >= 0 && fdatasync(m_fd) != 0) {
        *error = Reason("sync", m_path, errno);
        return false;
    }
    return true;
}

bool CRowFile::Close(std::string* error) {
    if (m_fd < 0)
        return true;
    bool ok = true;
    if (fsync(m_fd) != 0) {
        *error = Reason("sync", m_path, errno);
        ok = false;
    }
    if (close(m_fd) != 0 && ok) {
        *error = Reason("close", m_path, errno);
        ok = false;
    }
    m_fd = -1;
    return ok;
}
