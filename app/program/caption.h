#pragma once
// The picture with its scale: a caption strip under the window's picture
// that says when it was taken, what it shows (the device or capture), the
// span and the display settings, so that a saved picture can be read
// without the program. The plain picture stays the window alone.
#include "plot/displaysettings.h"
#include "plot/viewstate.h"
#include <QFontMetrics>

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

class CLiveStream;

// The caption's lines for the views as they are now: the stream's span and
// hold, the bins and scope gain of `view`, and `display`'s settings;
// `source` names what they show (a capture's name or the port).
QStringList CaptionLines(const CLiveStream& stream, const ViewState& view,
                         const DisplaySettings& display, const QString& source);

// The caption's lines as rows no wider than `width` in `metrics`: a line too
// long is broken between its items, an item too long for a row between its
// words, and only a word longer than a row is cut, with an ellipsis.
QStringList CaptionRows(const QStringList& lines, const QFontMetrics& metrics, int width);

// The picture with the lines, wrapped to its width (CaptionRows), in a strip
// of the window's colours beneath it, at the picture's own scale.
QImage WithCaption(const QPixmap& picture, const QStringList& lines);

// What the stream reads, for the caption: the capture it plays, else the
// open source's name (empty when none is open).
QString ShownSource(const CLiveStream& stream);
