// Polling the byte source, and the colour slider.
#include "app/strings.h"
#include "app/tickschedule.h"
#include "app/vantordlg.h"
#include "link/tick.h"

#include <QLineEdit>
#include <QSlider>

CByteSource* CVantorDlg::TickSource() const {
    // A capture being played stands in for the device.
    return m_playback ? m_playback.get() : m_link.Source();
}

void CVantorDlg::StartPolling() {
    m_readable.reset();
    CByteSource* source = TickSource();
    const int descriptor = source != nullptr ? source->Descriptor() : -1;
    if (descriptor >= 0) {
        m_readable = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        m_readable->setEnabled(false);
        connect(m_readable.get(), &QSocketNotifier::activated, this, [this] {
            m_readable->setEnabled(false);
            Tick(true);
        });
    }
    m_sinceTick.start();
    m_previousTickBytes = 0;
    m_previousTickSeconds = 0;
    m_timer.start(TICK_INTERVAL_MS);
}

void CVantorDlg::StopPolling() {
    m_timer.stop();
    // The descriptor is closed or about to be: nothing may wait on it.
    m_readable.reset();
}

void CVantorDlg::OnTimer() {
    Tick(false);
}

void CVantorDlg::Tick(bool wokenByReadable) {
    // Local and fixed: a tick allocates nothing.
    unsigned char buffer[MAX_BYTES_PER_TICK];
    CByteSource* source = TickSource();
    int got = 0;
    const int reads = ReadsPerTick();
    for (int read = 0; source != nullptr && read < reads; ++read) {
        const int n = ReadTick(*source, buffer);
        if (n <= 0)
            break;
        got += n;
        TakeBytes(buffer, n);
    }
    if (m_playback)
        AfterTick();
    else if (m_link.CheckLost())
        OnDeviceLost();
    // A lost device or an ended capture has stopped the polling.
    if (!m_connected)
        return;
    const double seconds = static_cast<double>(m_sinceTick.restart()) / 1000.0;
    const int needed = BytesToCompleteFrame(m_receiver.State() == RX_PAYLOAD, m_receiver.Count());
    const NextTick next = PlanNextTick(m_readable != nullptr, wokenByReadable, got, needed,
                                       m_previousTickBytes + got, m_previousTickSeconds + seconds);
    m_previousTickBytes = got;
    m_previousTickSeconds = seconds;
    if (next.onReadable)
        m_readable->setEnabled(true);
    else
        m_timer.start(next.delayMs);
}

void CVantorDlg::OnHScroll() {
    m_plot[WATERFALL].SetColorOffset(m_sliderColor->value());
}
