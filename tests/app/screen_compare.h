#pragma once
// What a screen shows of the window against the picture a full paint would
// show: the part of each view that picture defines, and the first pixel
// where the two disagree.
#include "app/window/vantordlg.h"
#include "gdi/types.h"

#include <QImage>
#include <QPoint>

#include <string>

// The part of a view's rectangle that a full paint defines: all of it, but
// for the waterfall only the rows its surface holds from the row its last
// line was shown at (after shrinking, the row may lie near the end of the
// surface for a while, and the rows below are whatever was there before).
CRect DefinedPart(const CVantorDlg& dlg, int view);

// The first pixel of rect, in expected's device pixels, where the screen
// differs from expected, as text; empty when they agree. The window's client
// area starts at `origin` on the screen.
std::string FirstDifference(const QImage& screen, const QImage& expected, const CRect& rect,
                            QPoint origin = QPoint());
