#pragma once
// The frequency readout: a read-only line edit that always shows its text
// from the start, so the sign and the integer part stay in view, in a font
// small enough for the widest readout to fit the box whole.
#include <QLineEdit>
#include <QStringList>

#include <optional>

class CReadoutBox : public QLineEdit {
public:
    explicit CReadoutBox(QWidget* parent = nullptr);

    // Picks the font once the box has its size: the inherited face at the
    // largest pixel size, not above the inherited one, at which every text
    // of `widest` fits the text area.
    void FitFontTo(const QStringList& widest);
    // Replaces the text and shows it from its first character.
    void ShowText(const QString& text);
    // Where the text is drawn, in the box's pixels: from where it starts to
    // the inner edge of the frame, which clips it.
    QRect TextArea() const;

    // The readouts at the spectrum's two outer edges in the wide span.
    static QStringList WidestReadouts(std::optional<double> centreHz = std::nullopt);
};
