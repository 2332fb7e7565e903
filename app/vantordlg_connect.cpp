// Connecting to the byte source, polling it, and the colour slider.
#include "app/strings.h"
#include "app/tick.h"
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
    m_timer.start();
    m_connected = true;
}

void CVantorDlg::ShowOpenFailure() {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(TEXT_APP_TITLE),
                    QString::fromUtf8(TEXT_OPEN_FAILED), QMessageBox::Ok, this);
    box.exec();
}

void CVantorDlg::OnTimer() {
    // Local and fixed: a tick allocates nothing.
    unsigned char buffer[MAX_BYTES_PER_TICK];
    const int got = ReadTick(*m_source, buffer);
    if (got > 0)
        ProcessBytes(buffer, got);
}

void CVantorDlg::OnHScroll() {
    m_plot[WATERFALL].SetColorOffset(m_sliderColor->value());
}
