#include "remote/linereader.h"

std::optional<RemoteLine> CLineReader::Next(std::string_view& bytes) {
    const std::size_t end = bytes.find('\n');
    const std::string_view part = bytes.substr(0, end);
    if (!m_overlong) {
        // One byte more than a line may hold is kept for a '\r' before the
        // end, which is not part of the line.
        if (m_line.size() + part.size() > MAX_LINE + 1) {
            m_overlong = true;
            m_line.clear();
            m_line.shrink_to_fit();
        } else {
            m_line.append(part);
        }
    }
    if (end == std::string_view::npos) {
        bytes.remove_prefix(bytes.size());
        return std::nullopt;
    }
    bytes.remove_prefix(end + 1);
    RemoteLine line;
    if (!m_overlong && !m_line.empty() && m_line.back() == '\r')
        m_line.pop_back();
    if (m_overlong || m_line.size() > MAX_LINE) {
        line.tooLong = true;
    } else {
        line.text = std::move(m_line);
    }
    m_line.clear();
    m_overlong = false;
    return line;
}
