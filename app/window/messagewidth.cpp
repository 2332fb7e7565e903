#include "app/window/messagewidth.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace {

// What the box keeps for its frame and margins around the text.
constexpr int FRAME_ALLOWANCE = 80;

} // namespace

void FitMessageWidth(QMessageBox& box) {
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int most = screen ? screen->availableGeometry().width() - FRAME_ALLOWANCE : 1000;
    // Qt's own names for the box's two text labels.
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        auto* label = box.findChild<QLabel*>(QLatin1String(name));
        if (label == nullptr)
            continue;
        int widest = 0;
        const QFontMetrics metrics(label->font());
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line) + 1);
        label->setMinimumWidth(std::min(widest, most));
    }
}
