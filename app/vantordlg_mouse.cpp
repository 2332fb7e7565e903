// The mouse: clicks in the scope change its gain, clicks elsewhere zoom the
// spectrum's bin range, moves set the cursor and the frequency readout.
// Nothing is repainted here; the next paint shows the new state.
#include "app/vantordlg.h"
#include "plot/labels.h"

#include <QMouseEvent>

void CVantorDlg::mousePressEvent(QMouseEvent* event) {
    const CPoint point = ToDevice(event->position());
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(point);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(point);
    event->accept();
}

void CVantorDlg::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(ToDevice(event->position()));
    event->accept();
}

void CVantorDlg::OnLButtonDown(CPoint point) {
    if (m_plot[SCOPE].GetRect().PtInRect(point)) {
        m_scopeGain = GainUp(m_scopeGain);
        return;
    }
    const BinRange range = ZoomIn(Bins(), point.x, SpectrumWidth());
    m_firstBin = range.first;
    m_lastBin = range.last;
}

void CVantorDlg::OnRButtonDown(CPoint point) {
    if (m_plot[SCOPE].GetRect().PtInRect(point)) {
        m_scopeGain = GainDown(m_scopeGain);
        return;
    }
    const BinRange range = ZoomOut(Bins(), point.x, SpectrumWidth());
    m_firstBin = range.first;
    m_lastBin = range.last;
}

void CVantorDlg::OnMouseMove(CPoint point) {
    // A spectrum without width (a window shrunk to nothing) has no bin under
    // the pointer.
    const int width = SpectrumWidth();
    if (width <= 0)
        return;
    const double bin = BinUnderPointer(point.x, width, Bins());
    m_cursorX = point.x;
    const double kHz = BinToKHz(bin, SpanKHz(m_receiver.NarrowSpan()), SAMPLES_PER_FRAME);
    m_editFreq->ShowText(QString::fromStdString(FormatReadout(kHz)));
}
