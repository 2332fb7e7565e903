#pragma once
// The COM box keeps its small fixed size, so long /dev/serial/by-id names
// are shown elsewhere in full: the completion popup grows to its longest
// entry (up to the screen's width), and the tooltip opens with the box's
// whole text whenever that is wider than the box.
#include <QObject>

class QLineEdit;

class CPortBoxHints : public QObject {
public:
    // Watches the box and its completer's popup; owned by the box.
    explicit CPortBoxHints(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WidenPopup();
    bool ShowWholeText(QEvent* event);

    QLineEdit* m_box;
};
