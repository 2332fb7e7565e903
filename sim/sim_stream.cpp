#include "sim/sim_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

CSimStream::~CSimStream() {
    if (m_replay >= 0) {
        close(m_replay);
    }
}

bool CSimStream::OpenReplay(std::string& error) {
    m_replay = open(m_options.replayPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_replay < 0) {
        error = "cannot read " + m_options.replayPath + ": " + std::strerror(errno);
        return false;
    }
    // The three ways a capture can be unfit to loop over, each said as it is.
    unsigned char probe;
    const ssize_t got = read(m_replay, &probe, 1);
    if (got < 0) {
        error = "cannot read " + m_options.replayPath + ": " +
                (errno == EISDIR ? "it is a directory" : std::strerror(errno));
        return false;
    }
    if (got == 0) {
        error = m_options.replayPath + " is empty";
        return false;
    }
    if (lseek(m_replay, 0, SEEK_SET) != 0) {
        error = m_options.replayPath + " cannot be rewound (a pipe or terminal): give a file";
        return false;
    }
    return true;
}

bool CSimStream::Take(std::size_t count, std::vector<unsigned char>& out) {
    while (count > 0) {
        if (m_pos == m_chunk.size() && !Refill()) {
            return false;
        }
        const std::size_t n = std::min(count, m_chunk.size() - m_pos);
        out.insert(out.end(), m_chunk.begin() + static_cast<long>(m_pos),
                   m_chunk.begin() + static_cast<long>(m_pos + n));
        m_pos += n;
        count -= n;
    }
    return true;
}

bool CSimStream::Refill() {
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
            m_chunk.resize(static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 || m_options.once || lseek(m_replay, 0, SEEK_SET) != 0) {
            break;
        }
    }
    m_chunk.clear();
    return false;
}
