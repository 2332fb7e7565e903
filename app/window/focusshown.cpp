/*
 * Sets the keyboard focus flag on the window at once, then again on each Show, through an event
 * filter the window owns.
 */
#include "app/window/focusshown.h"

#include <QEvent>
#include <QWidget>

CFocusShown::CFocusShown(QWidget* window) : QObject(window) {
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    window->installEventFilter(this);
}

bool CFocusShown::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show)
        static_cast<QWidget*>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
    return QObject::eventFilter(watched, event);
}
