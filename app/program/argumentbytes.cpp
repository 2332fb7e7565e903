#include "app/program/argumentbytes.h"

#include <QByteArray>

namespace {

constexpr char16_t ESCAPE_BASE = 0xDC00;

// The length of the UTF-8 character a lead byte opens, 0 for a byte that
// opens none.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

} // namespace

QString ArgumentText(const std::string& bytes) {
    QString text;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const int length = SequenceLength(static_cast<unsigned char>(bytes[i]));
        if (length > 0 && i + length <= bytes.size()) {
            // Valid exactly when it survives the round trip: overlong forms,
            // encoded surrogates and stray continuation bytes do not.
            const QByteArray sequence(bytes.data() + i, length);
            const QString character = QString::fromUtf8(sequence);
            if (character.toUtf8() == sequence) {
                text += character;
                i += length;
                continue;
            }
        }
        text += QChar(static_cast<char16_t>(ESCAPE_BASE + static_cast<unsigned char>(bytes[i])));
        ++i;
    }
    return text;
}

std::string ArgumentBytes(const QString& text) {
    std::string bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes += text.mid(i, 2).toUtf8().toStdString();
            ++i;
        } else if (unit >= ESCAPE_BASE + 0x80 && unit <= ESCAPE_BASE + 0xFF) {
            bytes += static_cast<char>(unit - ESCAPE_BASE);
        } else {
            bytes += QString(text[i]).toUtf8().toStdString();
        }
    }
    return bytes;
}
