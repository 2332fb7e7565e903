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

// A number in the C locale's spelling, without a trailing zero.
QString Number(double value) {
    return QString::number(value, 'g', 10);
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
            .arg(Number(BinToKHz(view.bins.first, span)), Number(BinToKHz(view.bins.last, span))),
        UiText(TEXT_CAPTION_SCOPE_GAIN).arg(Number(view.scopeGain)),
        UiText(TEXT_CAPTION_COLOUR).arg(display.colorOffset)};
    // The default map goes without saying, as everything else left as it is.
    if (display.colorMap != ColorMap::Classic)
        second << UiText(TEXT_COLOR_MAP).arg(QString::fromUtf8(ColorMapName(display.colorMap)));
    if (stream.Hold().IsHeld())
        second << UiText(TEXT_CAPTION_HELD);
    const QString gap = QStringLiteral("   ");
    return {first.join(gap), second.join(gap)};
}

QImage WithCaption(const QPixmap& picture, const QStringList& lines) {
    const qreal ratio = picture.devicePixelRatio();
    const QFontMetrics metrics{QFont()};
    const int logicalWidth = qRound(picture.width() / ratio);
    const int logicalHeight = qRound(picture.height() / ratio);
    const int strip = static_cast<int>(lines.size()) * metrics.height() + 2 * CAPTION_MARGIN;
    QImage image(picture.width(), picture.height() + qCeil(strip * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, picture);
    painter.setPen(Qt::white);
    int y = logicalHeight + CAPTION_MARGIN + metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(
            CAPTION_MARGIN, y,
            metrics.elidedText(line, Qt::ElideRight, logicalWidth - 2 * CAPTION_MARGIN));
        y += metrics.height();
    }
    return image;
}
