// The frame receiver: hunts the byte stream for sync words, collects each
// frame's payload and hands the decoded block to the three views.
#include "app/vantordlg.h"

void CVantorDlg::ProcessBytes(const unsigned char* bytes, int count) {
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

void CVantorDlg::DecodeSamples(double* re, double* im, unsigned char* payload, int length) {
    DecodePayload(re, im, payload, length);
}

void CVantorDlg::CompleteFrame() {
    DecodeSamples(m_samples.re, m_samples.im, m_payload, PAYLOAD_BYTES);
    const int order[] = {SPECTRUM, SCOPE, WATERFALL};
    for (int index : order)
        m_plot[index].Push(m_samples.re, m_samples.im, SAMPLES_PER_FRAME);
    for (int index : order)
        InvalidateDeviceRect(m_plot[index].GetRect());
    ++m_framesReceived;
    if (m_frameObserver)
        m_frameObserver();
}
