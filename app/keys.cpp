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
                QString::fromUtf8(key.keys).leftJustified(width + 2) +
                QString::fromUtf8(key.action) + QLatin1Char('\n');
    }
    return text;
}

QString KeyHelpTable() {
    QString rows;
    for (const KeyHelp& key : KEY_HELP) {
        // Each key of a pair on a line of its own, never broken: the
        // actions take what width is left.
        const QString keys = QString::fromUtf8(key.keys).toHtmlEscaped().replace(
            QStringLiteral(", "), QStringLiteral("<br>"));
        rows += QStringLiteral("<tr><td style=\"white-space:nowrap; padding-right:10px\">%1</td>"
                               "<td width=\"100%\">%2</td></tr>")
                    .arg(keys, QCoreApplication::translate("Keys", key.action).toHtmlEscaped());
    }
    return QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\">") + rows +
           QStringLiteral("</table>");
}
