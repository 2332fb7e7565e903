#include "link/frame_receiver.h"

void CFrameReceiver::Feed(const unsigned char* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        const unsigned char b = bytes[i];
        // Every byte enters the register, in both states: the last bytes of
        // a short payload can still complete the next sync word. The top
        // byte is dropped before shifting so the int never overflows.
        m_syncShift = ((m_syncShift & 0xFFFF) << 8) | b;
        if (m_rxState == RX_HUNT) {
            m_rxCount = 0;
            if (m_syncShift == SYNC_WIDE) {
                m_narrowSpan = 0;
                m_rxState = RX_PAYLOAD;
            } else if (m_syncShift == SYNC_NARROW) {
                m_narrowSpan = 1;
                m_rxState = RX_PAYLOAD;
            }
        } else {
            // No sync word is looked for here: a sync pattern inside a
            // payload is payload.
            m_payload[m_rxCount] = b;
            ++m_rxCount;
            if (m_rxCount >= PAYLOAD_BYTES) {
                m_rxState = RX_HUNT;
                CompleteFrame();
            }
        }
    }
}

void CFrameReceiver::Reset() {
    m_syncShift = 0;
    m_rxCount = 0;
    m_rxState = RX_HUNT;
}

void CFrameReceiver::CompleteFrame() {
    DecodePayload(m_samples.re, m_samples.im, m_payload, PAYLOAD_BYTES);
    ++m_frames;
    if (m_handler)
        m_handler(m_samples, m_narrowSpan);
}
