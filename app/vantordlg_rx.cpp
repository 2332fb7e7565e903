// The frame receiver's side of the window: its completed frames go into the
// three views.
#include "app/vantordlg.h"

void CVantorDlg::ProcessBytes(const unsigned char* bytes, int count) {
    m_receiver.Feed(bytes, count);
}

void CVantorDlg::DecodeSamples(double* re, double* im, unsigned char* payload, int length) {
    DecodePayload(re, im, payload, length);
}

void CVantorDlg::OnFrame(const SampleBlock& block) {
    if (m_hold.IsHeld()) {
        m_hold.Keep(block);
        return;
    }
    const int order[] = {SPECTRUM, SCOPE, WATERFALL};
    for (int index : order)
        m_plot[index].Push(block.re, block.im, SAMPLES_PER_FRAME);
    m_instrument.OnFrame(m_plot[SPECTRUM], SAMPLES_PER_FRAME, SpanKHz(m_receiver.NarrowSpan()));
    InvalidateDeviceRect(m_plot[SPECTRUM].GetRect());
    InvalidateDeviceRect(m_plot[SCOPE].GetRect());
    if (!ScrollWaterfall())
        InvalidateDeviceRect(m_plot[WATERFALL].GetRect());
    if (m_frameObserver)
        m_frameObserver();
}
