#include "serve/commandgate.h"

CCommandGate::CCommandGate(bool loopbackOnly, std::string token)
    : m_loopbackOnly(loopbackOnly), m_token(std::move(token)) {}

bool CCommandGate::MayChange(const std::string& presented) const {
    if (m_loopbackOnly)
        return true;
    if (m_token.empty() || presented.size() != m_token.size())
        return false;
    // Every byte compared, so the time taken says nothing of where a
    // guess first differs.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < m_token.size(); ++i)
        difference |= static_cast<unsigned char>(presented[i] ^ m_token[i]);
    return difference == 0;
}
