#include "link/serialsource.h"

#include "link/wireformat.h"

#include <cerrno>
#include <poll.h>

bool CSerialSource::Open(const std::string& path) {
    m_path = path;
    const bool opened = m_port.OpenPath(path, LINE_BAUD);
    m_failure = m_port.LastFailure();
    return opened;
}

int CSerialSource::BytesQueued() {
    const int queued = m_port.BytesQueued();
    if (queued > 0 || !m_port.IsOpen() || m_failure)
        return queued;
    // Nothing waiting: a hung-up line says so only through poll, since its
    // queue query then fails or reports nothing.
    pollfd entry{m_port.Handle(), POLLIN, 0};
    if (poll(&entry, 1, 0) == 1 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        m_failure = {LinkFailure::HungUp, m_path};
    return 0;
}

int CSerialSource::Read(unsigned char* buffer, int count) {
    const int got = m_port.Read(buffer, count);
    if (got < 0 && !m_failure)
        m_failure = errno == EIO ? LinkFailure(LinkFailure::HungUp, m_path)
                                 : FailureFromErrno(errno, m_path);
    return got;
}
