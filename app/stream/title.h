#pragma once
// The window's title: the program's name, then the device being read and
// how its link is doing, or the capture being played, the held picture, the
// recording and a passing notice, each part after a dash. Every word of it
// is chosen here, from the parts' states (app/stream/titlestate.h).
#include "app/stream/titlestate.h"
#include "watch/trigger.h"

#include <QString>

// The whole title, or the short form for a window too narrow to show it,
// where a hint about the link is said in its key words alone.
enum class TitleForm { Full, Short };

// "Vantor", or "Vantor — part — part" for the parts that have something
// to say.
QString WordTitle(const TitleState& state, TitleForm form = TitleForm::Full);

// The parts, as WordTitle words them.
// The device or server the picture comes from: its name, then how it is
// doing (the frame rate, a stall, bytes without frames, the bytes skipped).
QString LinkTitlePart(const QString& source, const LinkHealthStatus& health,
                      TitleForm form = TitleForm::Full);
// The capture being played: its name, the speed unless it is the line rate,
// and whether it loops, is paused or has ended.
QString PlaybackTitlePart(const PlaybackTitleState& playback);
// Playing time as H:MM:SS ("0:12:31", "24:00:00").
QString PlayTimeText(long long ms);
// The file and its size while recording, that it waits for the first
// bytes, the reason after a failure, else nothing.
QString RecordingTitlePart(const RecordingTitleState& recording);
// The passing notice of a trigger's event that has started: where the
// strongest level in its band is (the frequency in MHz with a centre, else
// the offset in kHz) and the level.
QString TriggerNotice(const TriggerEvent& event, std::optional<double> centreHz);
