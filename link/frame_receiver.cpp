#include "link/frame_receiver.h"

#include <algorithm>
#include <cstring>

namespace {

// Both sync words end in the same byte, which a well-formed payload never
// holds: the payload is searched for it alone.
constexpr unsigned char SYNC_LAST_BYTE = SYNC_WIDE & 0xFF;
static_assert((SYNC_NARROW & 0xFF) == SYNC_LAST_BYTE);

bool IsSync(int word) {
    return word == SYNC_WIDE || word == SYNC_NARROW;
}

} // namespace

void CFrameReceiver::Feed(const unsigned char* bytes, int count) {
    if (count <= 0)
        return;
    m_bytes += count;
    int i = 0;
    while (i < count) {
        if (m_rxState == RX_HUNT) {
            Shift(bytes[i++]);
            m_rxCount = 0;
            if (m_hunted < SYNC_BYTES)
                ++m_hunted;
            if (!IsSync(m_syncShift)) {
                // The oldest byte in the register can no longer begin one.
                if (m_hunted == SYNC_BYTES)
                    ++m_skipped;
                continue;
            }
            // A sync word found before three bytes were hunted began in the
            // payload of the frame before.
            if (m_hunted < SYNC_BYTES && !m_lastFrameCut)
                ++m_cutShort;
            m_narrowSpan = m_syncShift == SYNC_NARROW ? 1 : 0;
            m_rxState = RX_PAYLOAD;
            m_hunted = 0;
            m_payloadCut = false;
            continue;
        }
        // No sync word is looked for here: a sync pattern inside a payload
        // is payload. The payload's bytes are taken as one run, as far as
        // this call and the frame go.
        const int take = std::min(PAYLOAD_BYTES - m_rxCount, count - i);
        std::memcpy(m_payload + m_rxCount, bytes + i, static_cast<std::size_t>(take));
        if (!m_payloadCut && SyncEndsIn(bytes + i, take))
            m_payloadCut = true;
        // The register sees these bytes too: the last bytes of a short
        // payload can still complete the next sync word. Only the last three
        // stay in it.
        for (int k = std::max(0, take - SYNC_BYTES); k < take; ++k)
            Shift(bytes[i + k]);
        m_rxCount += take;
        i += take;
        if (m_rxCount >= PAYLOAD_BYTES) {
            m_rxState = RX_HUNT;
            m_hunted = 0;
            m_lastFrameCut = m_payloadCut;
            if (m_payloadCut)
                ++m_cutShort;
            CompleteFrame();
        }
    }
}

bool CFrameReceiver::SyncEndsIn(const unsigned char* bytes, int count) const {
    const unsigned char* end = bytes + count;
    for (const unsigned char* p = bytes; p < end; ++p) {
        p = static_cast<const unsigned char*>(
            std::memchr(p, SYNC_LAST_BYTE, static_cast<std::size_t>(end - p)));
        if (p == nullptr)
            return false;
        const long at = p - bytes;
        // The two bytes before p, from the register where they came earlier.
        const int before = at >= 2   ? (p[-2] << 8) | p[-1]
                           : at == 1 ? ((m_syncShift & 0xFF) << 8) | p[-1]
                                     : m_syncShift & 0xFFFF;
        if (IsSync((before << 8) | *p))
            return true;
    }
    return false;
}

void CFrameReceiver::Reset() {
    m_syncShift = 0;
    m_rxCount = 0;
    m_rxState = RX_HUNT;
    m_hunted = 0;
    m_payloadCut = false;
    m_lastFrameCut = false;
}

void CFrameReceiver::CompleteFrame() {
    DecodePayload(m_samples.re, m_samples.im, m_payload, PAYLOAD_BYTES);
    ++m_frames;
    if (m_handler)
        m_handler(m_samples, m_narrowSpan);
}
