#pragma once
// Keeps a window's keyboard focus drawn at all times. Qt's styles draw a
// button's focus frame only in a window whose focus has moved by keyboard,
// and showing a window forgets that it has: the focus a window starts with,
// or one a click gives, would otherwise not show.
#include <QObject>

class QWidget;

class CFocusShown : public QObject {
public:
    // Watches the window; owned by it.
    explicit CFocusShown(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
