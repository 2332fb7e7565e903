#include "app/title.h"

#include "app/stream/failuretext.h"
#include "app/strings.h"
#include "link/capture_playback.h"
#include "link/linkhealth.h"
#include "link/wireformat.h"

#include <QCoreApplication>
#include <QLocale>

QString ComposeTitle(const QStringList& parts) {
    QString title = QString::fromUtf8(TEXT_APP_TITLE);
    for (const QString& part : parts) {
        if (!part.isEmpty())
            title += QStringLiteral(" \u2014 ") + part;
    }
    return title;
}

QString PlaybackTitlePart(const CCapturePlayback& playback, const QString& name) {
    QString part = name;
    if (playback.Speed() != 1.0)
        part += QStringLiteral(" \u00d7") + QLocale().toString(playback.Speed());
    if (playback.Loops())
        part += UiText(TEXT_PLAY_LOOP);
    if (playback.Ended())
        return UiText(TEXT_PLAY_ENDED).arg(part);
    if (playback.IsPaused())
        return UiText(TEXT_PLAY_PAUSED).arg(part);
    if (playback.FailureReason())
        return part + QStringLiteral(": ") + FailureText(playback.FailureReason());
    if (!playback.Failure().empty())
        return part + QStringLiteral(": ") + QString::fromLocal8Bit(playback.Failure().c_str());
    return UiText(TEXT_PLAYING).arg(part);
}

QString HoldTitlePart(long framesSinceHold) {
    return UiText(TEXT_HOLD).arg(framesSinceHold);
}

QString LinkTitlePart(const QString& source, const LinkHealthStatus& health) {
    QStringList pieces{source};
    switch (health.state) {
    case LinkHealthStatus::Idle:
        break;
    case LinkHealthStatus::Receiving:
        if (health.framesPerSecond >= 0.0)
            pieces
                << UiText(TEXT_FRAME_RATE).arg(QLocale().toString(health.framesPerSecond, 'f', 1));
        break;
    case LinkHealthStatus::Stalled:
        pieces << UiText(TEXT_NO_FRAMES_FOR).arg(health.secondsWithoutFrames);
        break;
    case LinkHealthStatus::NoFrames:
        pieces << UiText(TEXT_BYTES_WITHOUT_FRAMES).arg(LINE_BAUD);
        break;
    }
    if (health.bytesSkipped > 0)
        pieces << UiText(TEXT_BYTES_SKIPPED).arg(QLocale().toString(health.bytesSkipped));
    return pieces.join(QStringLiteral(" \u00b7 "));
}
