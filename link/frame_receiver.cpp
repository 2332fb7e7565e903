#include "link/frame_receiver.h"

#include <algorithm>
#include <cstring>

void CFrameReceiver::Feed(const unsigned char* bytes, int count) {
    if (count <= 0)
        return;
    int i = 0;
    while (i < count) {
        if (m_rxState == RX_HUNT) {
            Shift(bytes[i++]);
            m_rxCount = 0;
            if (m_syncShift == SYNC_WIDE) {
                m_narrowSpan = 0;
                m_rxState = RX_PAYLOAD;
            } else if (m_syncShift == SYNC_NARROW) {
                m_narrowSpan = 1;
                m_rxState = RX_PAYLOAD;
            }
            continue;
        }
        // No sync word is looked for here: a sync pattern inside a payload
        // is payload. The payload's bytes are taken as one run, as far as
        // this call and the frame go.
        const int take = std::min(PAYLOAD_BYTES - m_rxCount, count - i);
        std::memcpy(m_payload + m_rxCount, bytes + i, static_cast<std::size_t>(take));
        // The register sees these bytes too: the last bytes of a short
        // payload can still complete the next sync word. Only the last three
        // stay in it.
        for (int k = std::max(0, take - SYNC_BYTES); k < take; ++k)
            Shift(bytes[i + k]);
        m_rxCount += take;
        i += take;
        if (m_rxCount >= PAYLOAD_BYTES) {
            m_rxState = RX_HUNT;
            m_frameEnd = m_fed + i;
            CompleteFrame();
        }
    }
    m_fed += count;
}

void CFrameReceiver::Reset() {
    m_syncShift = 0;
    m_rxCount = 0;
    m_rxState = RX_HUNT;
}

void CFrameReceiver::CompleteFrame() {
    DecodePayload(m_samples.re, m_samples.im, m_payload, PAYLOAD_BYTES);
    // The payload now holds data values: in range means below 0x80.
    unsigned char high = 0;
    for (const unsigned char d : m_payload)
        high |= d;
    m_wellFormed = (high & 0x80) == 0;
    ++m_frames;
    if (m_handler)
        m_handler(m_samples, m_narrowSpan);
}
