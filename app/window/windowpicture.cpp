#include "app/window/windowpicture.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

QPixmap WindowPicture(QWidget& window) {
    const QPointer<QWidget> focused = window.focusWidget();
    if (focused.isNull())
        return window.grab();
    // A box that loses the focus loses its selection too; both come back.
    auto* const box = qobject_cast<QLineEdit*>(focused.data());
    const int start = box ? box->selectionStart() : -1;
    const int length = box ? box->selectionLength() : 0;
    const int cursor = box ? box->cursorPosition() : 0;
    focused->clearFocus();
    const QPixmap picture = window.grab();
    if (focused) {
        focused->setFocus(Qt::OtherFocusReason);
        if (box && start >= 0)
            // The selection runs from its far end to where the caret was.
            box->setSelection(cursor == start ? start + length : start,
                              cursor == start ? -length : length);
        else if (box)
            box->setCursorPosition(cursor);
    }
    return picture;
}
