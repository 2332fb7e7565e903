#pragma once
// Dialog units to pixels. The window's layout is given in dialog units of its
// 9-point UI font, whose base units are 6 x 12 pixels at 96 dpi: one unit is
// a quarter of the base width across and an eighth of the base height down,
// 1.5 pixels both ways, truncated.
#include <QRect>

constexpr int DluToPixelsX(int dlu) {
    return dlu * 6 / 4;
}
constexpr int DluToPixelsY(int dlu) {
    return dlu * 12 / 8;
}

// A control's box, given as x, y, width and height in dialog units.
constexpr QRect DluRect(int x, int y, int w, int h) {
    return QRect(DluToPixelsX(x), DluToPixelsY(y), DluToPixelsX(w), DluToPixelsY(h));
}

// The point size of the UI font the units are based on.
constexpr int DIALOG_FONT_POINTS = 9;
