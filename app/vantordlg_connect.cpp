// Polling the byte source, and the colour slider.
#include "app/strings.h"
#include "app/vantordlg.h"
#include "link/tick.h"

#include <QLineEdit>
#include <QSlider>

void CVantorDlg::OnTimer() {
    // Local and fixed: a tick allocates nothing.
    unsigned char buffer[MAX_BYTES_PER_TICK];
    CByteSource* source = m_link.Source();
    const int got = source != nullptr ? ReadTick(*source, buffer) : 0;
    if (got > 0)
        ProcessBytes(buffer, got);
    if (m_link.CheckLost())
        OnDeviceLost();
}

void CVantorDlg::OnHScroll() {
    m_plot[WATERFALL].SetColorOffset(m_sliderColor->value());
}
