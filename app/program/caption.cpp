#include "app/program/caption.h"

#include "app/stream/livestream.h"
#include "app/strings.h"
#include "plot/labels.h"

#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

namespace {

// The strip's margin around its text, in logical pixels.
constexpr int CAPTION_MARGIN = 4;

// Between the items of a caption's line.
const QString kItemGap = QStringLiteral("   ");

// A number in the C locale's spelling, without a trailing zero.
QString Number(double value) {
    return QString::number(value, 'g', 10);
}

// A frequency offset to the hertz, finer than a bin of either span.
QString KHz(double value) {
    return QString::number(value, 'f', 3);
}

// Pieces joined by `gap` into rows no wider than `width`, greedily; a piece
// wider than a row stands alone in its own.
QStringList Fill(const QStringList& pieces, const QString& gap, const QFontMetrics& metrics,
                 int width) {
    QStringList rows;
    for (const QString& piece : pieces) {
        if (!rows.isEmpty() && metrics.horizontalAdvance(rows.last() + gap + piece) <= width)
            rows.last() += gap + piece;
        else
            rows << piece;
    }
    return rows;
}

} // namespace

QString ShownSource(const CLiveStream& stream) {
    if (stream.Playback() != nullptr)
        return stream.PlayName();
    return QFile::decodeName(stream.Link().Name().c_str());
}

QStringList CaptionLines(const CLiveStream& stream, const ViewState& view,
                         const DisplaySettings& display, const QString& source) {
    // While held the views show the span of the held frame, not the
    // receiver's latest.
    const double span = SpanKHz(stream.ShownSpan());
    const QString when =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"));
    QStringList first{when};
    if (!source.isEmpty())
        first << UiText(TEXT_CAPTION_SOURCE).arg(source);
    first << UiText(TEXT_CAPTION_SPAN).arg(Number(span));
    QStringList second{
        UiText(TEXT_CAPTION_SHOWN)
            .arg(KHz(BinToKHz(view.bins.first, span)), KHz(BinToKHz(view.bins.last, span))),
        UiText(TEXT_CAPTION_SCOPE_GAIN).arg(Number(view.scopeGain)),
        UiText(TEXT_CAPTION_COLOUR).arg(display.colorOffset)};
    // The default map goes without saying, as everything else left as it is.
    if (display.colorMap != ColorMap::Classic)
        second << UiText(TEXT_COLOR_MAP).arg(QString::fromUtf8(ColorMapName(display.colorMap)));
    if (stream.Hold().IsHeld())
        second << UiText(TEXT_CAPTION_HELD);
    return {first.join(kItemGap), second.join(kItemGap)};
}

QStringList CaptionRows(const QStringList& lines, const QFontMetrics& metrics, int width) {
    QStringList rows;
    for (const QString& line : lines) {
        for (const QString& row : Fill(line.split(kItemGap), kItemGap, metrics, width)) {
            if (metrics.horizontalAdvance(row) <= width) {
                rows << row;
                continue;
            }
            for (const QString& part : Fill(row.split(u' '), QStringLiteral(" "), metrics, width))
                rows << metrics.elidedText(part, Qt::ElideRight, width);
        }
    }
    return rows;
}

QImage WithCaption(const QPixmap& picture, const QStringList& lines) {
    const qreal ratio = picture.devicePixelRatio();
    const QFontMetrics metrics{QFont()};
    const int logicalWidth = qRound(picture.width() / ratio);
    const int logicalHeight = qRound(picture.height() / ratio);
    const QStringList rows = CaptionRows(lines, metrics, logicalWidth - 2 * CAPTION_MARGIN);
    const int strip = static_cast<int>(rows.size()) * metrics.height() + 2 * CAPTION_MARGIN;
    QImage image(picture.width(), picture.height() + qCeil(strip * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, picture);
    painter.setPen(Qt::white);
    int y = logicalHeight + CAPTION_MARGIN + metrics.ascent();
    for (const QString& row : rows) {
        painter.drawText(CAPTION_MARGIN, y, row);
        y += metrics.height();
    }
    return image;
}
