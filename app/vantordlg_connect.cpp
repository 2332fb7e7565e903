// Connecting to the byte source, polling it, and the colour slider.
#include "app/strings.h"
#include "app/tick.h"
#include "app/tickschedule.h"
#include "app/vantordlg.h"
#include "link/comtext.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>

void CVantorDlg::OnBnClickedConnect() {
    const QString text = m_editCom->text();
    if (m_connected)
        return;
    // Paths are bytes in the file system's encoding; numbers are ASCII in it.
    m_source = OpenSource(QFile::encodeName(text).toStdString(), m_ports);
    if (!m_source) {
        ShowOpenFailure();
        return;
    }
    m_receiver.Reset();
    StartPolling();
    m_connected = true;
}

void CVantorDlg::StartPolling() {
    const int descriptor = m_source->Descriptor();
    if (descriptor >= 0) {
        m_readable = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        m_readable->setEnabled(false);
        connect(m_readable.get(), &QSocketNotifier::activated, this, [this] {
            m_readable->setEnabled(false);
            Tick(true);
        });
    }
    m_sinceTick.start();
    m_timer.start(TICK_INTERVAL_MS);
}

void CVantorDlg::ShowOpenFailure() {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(TEXT_APP_TITLE),
                    UiText(TEXT_OPEN_FAILED), QMessageBox::Ok, this);
    box.exec();
}

void CVantorDlg::OnTimer() {
    Tick(false);
}

void CVantorDlg::Tick(bool wokenByReadable) {
    // Local and fixed: a tick allocates nothing.
    unsigned char buffer[MAX_BYTES_PER_TICK];
    const int got = ReadTick(*m_source, buffer);
    if (got > 0)
        ProcessBytes(buffer, got);
    const double seconds = static_cast<double>(m_sinceTick.restart()) / 1000.0;
    const int needed = BytesToCompleteFrame(m_receiver.State() == RX_PAYLOAD, m_receiver.Count());
    const NextTick next =
        PlanNextTick(m_readable != nullptr, wokenByReadable, got, needed, seconds);
    if (next.onReadable)
        m_readable->setEnabled(true);
    else
        m_timer.start(next.delayMs);
}

void CVantorDlg::OnHScroll() {
    m_plot[WATERFALL].SetColorOffset(m_sliderColor->value());
}
