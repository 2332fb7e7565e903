// Polling the byte source, and the colour slider.
#include "app/strings.h"
#include "app/vantordlg.h"
#include "link/tick.h"

#include <QLineEdit>
#include <QSlider>

void CVantorDlg::OnTimer() {
    // Local and fixed: a tick allocates nothing.
    unsigned char buffer[MAX_BYTES_PER_TICK];
    // A capture being played stands in for the device.
    CByteSource* source = m_playback ? m_playback.get() : m_link.Source();
    const int reads = ReadsPerTick();
    for (int read = 0; source != nullptr && read < reads; ++read) {
        const int got = ReadTick(*source, buffer);
        if (got <= 0)
            break;
        TakeBytes(buffer, got);
    }
    if (m_playback)
        AfterTick();
    else if (m_link.CheckLost())
        OnDeviceLost();
}

void CVantorDlg::OnHScroll() {
    m_plot[WATERFALL].SetColorOffset(m_sliderColor->value());
}
