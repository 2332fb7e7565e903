#pragma once
// The window's picture as it is saved (Ctrl+S, --screenshot): the client
// area with its controls, drawn without the keyboard's focus. The focus's
// marks (a blinking caret, a highlighted box, a button's frame) say nothing
// of the signal, and a caret caught in either phase would give the same
// stream two pictures.
#include <QPixmap>

class QWidget;

QPixmap WindowPicture(QWidget& window);
