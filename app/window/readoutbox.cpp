#include "app/window/readoutbox.h"

#include "link/wireformat.h"
#include "plot/labels.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

namespace {

// The gap a line edit keeps between the left of its contents rectangle and
// the start of the text.
constexpr int TEXT_START_GAP = 2;
// Below this the digits stop being readable; a box too narrow even for it
// keeps the start of the text in view and cuts the end.
constexpr int SMALLEST_PIXEL_SIZE = 8;

} // namespace

CReadoutBox::CReadoutBox(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
}

QStringList CReadoutBox::WidestReadouts(std::optional<double> centreHz) {
    // The edge bins lie half a span from the centre; the larger magnitude
    // gives the longest integer part, with either sign, and an absolute
    // frequency that crosses into the next unit shows it there.
    return {QString::fromStdString(
                FormatReadout(BinToKHz(0, SPAN_WIDE_KHZ, SAMPLES_PER_FRAME), centreHz)),
            QString::fromStdString(FormatReadout(
                BinToKHz(SAMPLES_PER_FRAME, SPAN_WIDE_KHZ, SAMPLES_PER_FRAME), centreHz))};
}

QRect CReadoutBox::TextArea() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.marginsRemoved(textMargins()).adjusted(TEXT_START_GAP, 0, 0, 0);
}

void CReadoutBox::FitFontTo(const QStringList& widest) {
    // Drawing is clipped only at the frame, so a text shown from its start
    // may run up to it (the edit's own scrolling asks for more room, for a
    // cursor and the font's widest overhangs); one column stays blank.
    const int room = TextArea().width() - 1;
    QFont font = parentWidget() ? parentWidget()->font() : this->font();
    int pixels = QFontInfo(font).pixelSize();
    for (; pixels > SMALLEST_PIXEL_SIZE; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetricsF metrics(font);
        bool fits = true;
        for (const QString& text : widest) {
            fits = fits && std::ceil(metrics.horizontalAdvance(text)) <= room;
        }
        if (fits)
            break;
    }
    font.setPixelSize(pixels);
    setFont(font);
}

void CReadoutBox::ShowText(const QString& text) {
    setText(text);
    // A line edit leaves the cursor after new text and scrolls to it.
    setCursorPosition(0);
}
