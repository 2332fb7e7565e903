#include "watch/pre_roll.h"

void CPreRoll::Append(const unsigned char* bytes, int count, long long end,
                      WallClock::time_point when) {
    if (count <= 0)
        return;
    m_pieces.push_back(TimedPiece{std::vector<unsigned char>(bytes, bytes + count), end, when});
    m_held += count;
    while (m_pieces.size() > 1 &&
           m_held - static_cast<long long>(m_pieces.front().bytes.size()) >= m_keep) {
        m_held -= static_cast<long long>(m_pieces.front().bytes.size());
        m_pieces.pop_front();
    }
}

std::vector<const TimedPiece*> CPreRoll::From(long long from) const {
    std::vector<const TimedPiece*> pieces;
    for (const TimedPiece& piece : m_pieces)
        if (piece.end > from)
            pieces.push_back(&piece);
    return pieces;
}
