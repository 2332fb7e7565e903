#include "app/window/labelfit.h"

#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>

namespace {

// Narrower than this and the letters run into each other.
constexpr int MIN_STRETCH = 70;
// Below this the text is no longer readable on a 96 dpi screen.
constexpr double MIN_POINTS = 6.0;
constexpr double POINT_STEP = 0.25;

double TextWidth(const QFont& font, const QString& text) {
    // The ink's extent, which is what could reach the neighbour.
    return QFontMetricsF(font).tightBoundingRect(text).right();
}

} // namespace

void FitLabelFont(QLabel* label, int room) {
    QFont font = label->font();
    const QString text = label->text();
    const double width = TextWidth(font, text);
    if (width <= room)
        return;
    font.setStretch(std::max(MIN_STRETCH, static_cast<int>(100.0 * room / width)));
    while (TextWidth(font, text) > room && font.pointSizeF() - POINT_STEP >= MIN_POINTS)
        font.setPointSizeF(font.pointSizeF() - POINT_STEP);
    label->setFont(font);
}
