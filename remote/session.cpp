#include "remote/session.h"

#include "remote/commands.h"

std::size_t CRemoteSession::Take(std::string_view bytes, std::string& replies, int maxLines) {
    const std::size_t size = bytes.size();
    int lines = 0;
    while (!m_closed && lines < maxLines && !bytes.empty()) {
        const std::optional<RemoteLine> line = m_reader.Next(bytes);
        if (!line)
            break;
        ++lines;
        if (line->tooLong) {
            replies += LineTooLongReply();
            continue;
        }
        RemoteReply reply = RunRemoteCommand(m_target, line->text);
        replies += reply.text;
        m_closed = reply.close;
    }
    return size - bytes.size();
}
