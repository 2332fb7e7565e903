/*
 * Compares an on-screen capture of the window with the picture a full paint gives. DefinedPart
 * trims the waterfall's rectangle to the rows its surface holds from the shown row on.
 * FirstDifference scans that rectangle row by row, reading the screen shifted by the client
 * origin.
 */
#include "screen_compare.h"

#include "plot/plotarea.h"

#include <QString>

#include <algorithm>

CRect DefinedPart(const CVantorDlg& dlg, int view) {
    CRect rect = dlg.Canvas().ViewRect(view);
    if (view == CViewCanvas::WATERFALL) {
        const CPlotArea& waterfall = dlg.Canvas().Plot(view);
        const int rows = waterfall.GetSurface().Height() - waterfall.GetShownRow();
        // std::max keeps a shown row past the surface's height from giving a negative row count.
        rect.bottom = std::min(rect.bottom, rect.top + std::max(rows, 0));
    }
    return rect;
}

std::string FirstDifference(const QImage& screen, const QImage& expected, const CRect& rect,
                            QPoint origin) {
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const QRgb shown = screen.pixel(origin.x() + x, origin.y() + y);
            if (shown != expected.pixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): screen " +
                       QString::number(shown, 16).toStdString() + ", expected " +
                       QString::number(expected.pixel(x, y), 16).toStdString();
        }
    return {};
}
