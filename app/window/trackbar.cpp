#include "app/window/trackbar.h"

#include <QKeyEvent>

CTrackbar::CTrackbar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void CTrackbar::keyPressEvent(QKeyEvent* event) {
    // Qt's slider counts Up and Page Up towards the maximum; the trackbar
    // reads them as "line up" and "page up", which lower the position. The
    // other keys already agree.
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    default:
        QSlider::keyPressEvent(event);
        return;
    }
    triggerAction(action);
    event->accept();
}
