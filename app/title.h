#pragma once
// The window's title: the program's name, then the device being read and
// how its link is doing, or the capture being played, the held picture, the
// recording and a passing notice, each part after a dash.
#include <QString>
#include <QStringList>

class CCapturePlayback;
struct LinkHealthStatus;

// "Vantor", or "Vantor — part — part" for the non-empty parts.
QString ComposeTitle(const QStringList& parts);

// The capture being played: its name, the speed unless it is the line rate,
// and whether it loops, is paused or has ended.
QString PlaybackTitlePart(const CCapturePlayback& playback, const QString& name);

// While the picture is held: how many frames arrived since.
QString HoldTitlePart(long framesSinceHold);

// The device or server the picture comes from: its name, then how it is
// doing (the frame rate, a stall, bytes without frames, the bytes skipped).
QString LinkTitlePart(const QString& source, const LinkHealthStatus& health);
