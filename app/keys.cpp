#include "app/keys.h"

#include <algorithm>
#include <cstring>

QString KeyHelpText(int indent) {
    int width = 0;
    for (const KeyHelp& key : KEY_HELP)
        width = std::max(width, static_cast<int>(std::strlen(key.keys)));
    QString text;
    for (const KeyHelp& key : KEY_HELP) {
        text += QString(indent, QLatin1Char(' ')) +
                QString::fromUtf8(key.keys).leftJustified(width + 2) + QString::fromUtf8(key.help) +
                QLatin1Char('\n');
    }
    return text;
}
