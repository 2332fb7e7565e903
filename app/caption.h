#pragma once
// The picture with its scale: a caption strip under the window's picture
// that says when it was taken, what it shows (the device or capture), the
// span and the display settings, so that a saved picture can be read
// without the program. The plain picture stays the window alone.
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

class CVantorDlg;

// The caption's lines for the window as it is now; `source` names what it
// shows (a capture's name or the port).
QStringList CaptionLines(const CVantorDlg& dlg, const QString& source);

// The picture with the lines in a strip of the window's colours beneath it,
// at the picture's own scale.
QImage WithCaption(const QPixmap& picture, const QStringList& lines);

// What the window shows, for its caption: the capture it plays, else the
// port in its COM box.
QString ShownSource(const CVantorDlg& dlg);
