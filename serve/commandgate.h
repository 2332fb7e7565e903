#pragma once
// Who may change anything through the service. On the loopback address only
// the machine's own users reach it, so every command is allowed; on any
// other address the page and the stream are read-only, and a command that
// changes something needs the token the service was given (from a file), if
// it was given one at all.
#include <string>

class CCommandGate {
public:
    CCommandGate(bool loopbackOnly, std::string token);

    // Whether a command that changes something may run, given the token the
    // client presented (empty for none).
    bool MayChange(const std::string& presented) const;
    // Whether the page should offer such commands at all.
    bool ReadOnly() const { return !m_loopbackOnly && m_token.empty(); }

private:
    bool m_loopbackOnly;
    std::string m_token;
};
