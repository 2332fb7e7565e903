// Connecting to the port, polling it, and the colour slider.
#include "app/comtext.h"
#include "app/strings.h"
#include "app/tick.h"
#include "app/vantordlg.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>

void CVantorDlg::OnBnClickedConnect() {
    const QString text = m_editCom->text();
    if (m_connected)
        return;
    if (!OpenPort(text)) {
        ShowOpenFailure();
        return;
    }
    m_syncShift = 0;
    m_rxCount = 0;
    m_rxState = RX_HUNT;
    m_timer.start();
    m_connected = true;
}

bool CVantorDlg::OpenPort(const QString& text) {
    // Paths are bytes in the file system's encoding; numbers are ASCII in it.
    const ComTarget target = ParseComText(QFile::encodeName(text).toStdString());
    switch (target.kind) {
    case ComTarget::Path:
        return m_port.OpenPath(target.path, LINE_BAUD);
    case ComTarget::Number:
        return m_port.Open(target.number, LINE_BAUD);
    case ComTarget::Invalid:
        break;
    }
    return false;
}

void CVantorDlg::ShowOpenFailure() {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(TEXT_APP_TITLE),
                    UiText(TEXT_OPEN_FAILED), QMessageBox::Ok, this);
    box.exec();
}

void CVantorDlg::OnTimer() {
    // Local and fixed: a tick allocates nothing.
    unsigned char buffer[MAX_BYTES_PER_TICK];
    const int got = ReadTick(m_port, buffer);
    if (got > 0)
        ProcessBytes(buffer, got);
}

void CVantorDlg::OnHScroll() {
    m_plot[WATERFALL].SetColorOffset(m_sliderColor->value());
}
