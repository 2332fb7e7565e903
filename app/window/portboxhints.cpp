/*
 * One object filters two widgets. ToolTip events on the box go to ShowWholeText. Show or Resize
 * events on the other watched object, the completer's popup, go to WidenPopup.
 */
#include "app/window/portboxhints.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

CPortBoxHints::CPortBoxHints(QLineEdit* box) : QObject(box), m_box(box) {
    box->installEventFilter(this);
    // The popup is watched only if the box already has its completer at construction.
    if (box->completer() != nullptr)
        box->completer()->popup()->installEventFilter(this);
}

bool CPortBoxHints::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_box && event->type() == QEvent::ToolTip)
        return ShowWholeText(event);
    if (watched != m_box && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        WidenPopup();
    return QObject::eventFilter(watched, event);
}

void CPortBoxHints::WidenPopup() {
    QAbstractItemView* popup = m_box->completer()->popup();
    const int frame = 2 * popup->frameWidth();
    const int scrollBar =
        popup->verticalScrollBar()->isVisible() ? popup->verticalScrollBar()->width() : 0;
    const QRect screen = m_box->screen()->availableGeometry();
    // The wanted width is the widest entry plus both frame sides and any visible scroll bar,
    // capped at the screen's width.
    const int wanted = std::min(popup->sizeHintForColumn(0) + frame + scrollBar, screen.width());
    // Never narrows. The Resize that setGeometry causes comes back here, finds the width reached,
    // and stops.
    if (popup->width() >= wanted)
        return;
    QRect geometry = popup->geometry();
    geometry.setWidth(wanted);
    // Kept on the screen: moved left rather than cut at its right edge.
    if (geometry.right() > screen.right())
        geometry.moveRight(screen.right());
    popup->setGeometry(geometry);
}

bool CPortBoxHints::ShowWholeText(QEvent* event) {
    const QString text = m_box->text();
    const int room = m_box->contentsRect().width();
    // Returning false lets the event through, so a text that fits shows the box's usual tooltip.
    if (text.isEmpty() || m_box->fontMetrics().horizontalAdvance(text) <= room)
        return false; // the box's own tooltip
    const auto* help = static_cast<QHelpEvent*>(event);
    // The whole text comes first, with the box's own tooltip on the next line.
    QToolTip::showText(help->globalPos(), text + QLatin1Char('\n') + m_box->toolTip(), m_box);
    return true;
}
