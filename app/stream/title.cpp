#include "app/stream/title.h"

#include "app/stream/failuretext.h"
#include "app/strings.h"
#include "link/steadyrate.h"
#include "link/wireformat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace {

const QString kPartSeparator = QStringLiteral(" \u2014 ");
const QString kPieceSeparator = QStringLiteral(" \u00b7 ");

// The source, then what befell it, then a connect under way.
QString SourceTitlePart(const TitleState& state, TitleForm form) {
    QString note;
    if (const std::optional<SourceTitleState>& source = state.source) {
        note = LinkTitlePart(source->name, source->health, form);
        if (source->lost) {
            const QString reason = FailureReasonText(source->failure);
            note += kPieceSeparator +
                    (source->watching ? UiText(TEXT_LOST_WATCHING).arg(reason) : reason);
        }
    }
    if (state.connecting) {
        const QString connecting = UiText(TEXT_CONNECTING).arg(state.requested);
        note = note.isEmpty() ? connecting : note + kPartSeparator + connecting;
    }
    return note;
}

} // namespace

QString WordTitle(const TitleState& state, TitleForm form) {
    QStringList parts;
    parts << SourceTitlePart(state, form) << state.tuning;
    if (state.playback)
        parts << PlaybackTitlePart(*state.playback);
    if (state.heldFrames)
        parts << UiText(TEXT_HOLD).arg(*state.heldFrames);
    parts << RecordingTitlePart(state.recording) << state.notice;
    QString title = QString::fromUtf8(TEXT_APP_TITLE);
    for (const QString& part : parts) {
        if (!part.isEmpty())
            title += kPartSeparator + part;
    }
    return title;
}

QString PlaybackTitlePart(const PlaybackTitleState& playback) {
    QString part = playback.name;
    if (playback.speed != 1.0)
        part += QStringLiteral(" \u00d7") + QLocale().toString(playback.speed);
    if (playback.loops)
        part += UiText(TEXT_PLAY_LOOP);
    if (const std::optional<PlaybackTitleState::Place>& place = playback.place) {
        part += kPieceSeparator + PlayTimeText(place->ms) + QStringLiteral(" / ") +
                PlayTimeText(place->lengthMs);
        if (place->recordedMs)
            part += kPieceSeparator + QDateTime::fromMSecsSinceEpoch(*place->recordedMs)
                                          .toString(QStringLiteral("HH:mm:ss"));
    }
    if (playback.ended)
        return UiText(TEXT_PLAY_ENDED).arg(part);
    if (playback.paused)
        return UiText(TEXT_PLAY_PAUSED).arg(part);
    if (playback.failureReason)
        return part + QStringLiteral(": ") + FailureText(playback.failureReason);
    if (!playback.failure.empty())
        return part + QStringLiteral(": ") + QString::fromLocal8Bit(playback.failure.c_str());
    return UiText(TEXT_PLAYING).arg(part);
}

QString PlayTimeText(long long ms) {
    const long long seconds = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString RecordingTitlePart(const RecordingTitleState& recording) {
    switch (recording.kind) {
    case RecordingTitleState::Kind::None:
        break;
    case RecordingTitleState::Kind::Waiting:
        return UiText(TEXT_RECORDING_WAITS).arg(recording.fileName);
    case RecordingTitleState::Kind::Recording:
        return UiText(TEXT_RECORDING)
            .arg(recording.fileName, QLocale().formattedDataSize(recording.bytes));
    case RecordingTitleState::Kind::Stopped:
        return UiText(TEXT_RECORDING_STOPPED).arg(recording.failure);
    }
    return {};
}

QString LinkTitlePart(const QString& source, const LinkHealthStatus& health, TitleForm form) {
    const bool brief = form == TitleForm::Short;
    QStringList pieces{source};
    switch (health.state) {
    case LinkHealthStatus::Idle:
        break;
    case LinkHealthStatus::Receiving:
        if (health.framesPerSecond >= 0.0)
            pieces << UiText(TEXT_FRAME_RATE)
                          .arg(QLocale().toString(health.framesPerSecond, 'f',
                                                  CSteadyRate::DECIMALS));
        break;
    case LinkHealthStatus::Stalled:
        pieces << UiText(health.reconnected ? TEXT_NO_FRAMES_RECONNECTED : TEXT_NO_FRAMES_FOR)
                      .arg(health.secondsWithoutFrames);
        break;
    case LinkHealthStatus::NoFrames:
        pieces << UiText(brief ? TEXT_BYTES_WITHOUT_FRAMES_SHORT : TEXT_BYTES_WITHOUT_FRAMES)
                      .arg(LINE_BAUD);
        break;
    }
    if (health.bytesSkipped > 0)
        pieces << UiText(TEXT_BYTES_SKIPPED).arg(QLocale().toString(health.bytesSkipped));
    return pieces.join(kPieceSeparator);
}

QString TriggerNotice(const TriggerEvent& event, std::optional<double> centreHz) {
    const QString where =
        centreHz
            ? QStringLiteral("%1 MHz").arg((*centreHz + event.strongestKHz * 1e3) / 1e6, 0, 'f', 4)
            : QString::asprintf("%+.1f kHz", event.strongestKHz);
    return UiText(TEXT_TRIGGER_FIRED).arg(where, QString::number(event.level, 'f', 1));
}
