#pragma once
// What each part of the window's title stands on: the source and how its
// link is doing, the capture being played, the hold, the recording and a
// passing notice. The stream and the window fill it in; app/title.h words
// it, in one place.
#include "link/linkfailure.h"
#include "link/linkhealth.h"

#include <QString>

#include <optional>
#include <string>

// The device or server the picture comes from, while open or once lost.
struct SourceTitleState {
    QString name;
    LinkHealthStatus health;
    bool lost = false;
    // Why it was lost, and whether the same device is watched for.
    LinkFailure failure;
    bool watching = false;
};

// The capture being played (or ended).
struct PlaybackTitleState {
    QString name;
    double speed = 1.0;
    bool loops = false;
    bool ended = false;
    bool paused = false;
    // Why it could not be read on: a cause, else the system's own words.
    LinkFailure failureReason;
    std::string failure;
    // Where playback stands and how long the capture is, in milliseconds
    // of playing time, and when the frame shown was recorded where that is
    // known: said once the user has moved through the capture.
    struct Place {
        long long ms = 0;
        long long lengthMs = 0;
        std::optional<long long> recordedMs;
    };
    std::optional<Place> place;
};

struct RecordingTitleState {
    enum class Kind {
        None,      // nothing to say
        Waiting,   // for the first bytes; no file yet
        Recording, // taking bytes
        Stopped,   // ended on its own, for `failure`
    };
    Kind kind = Kind::None;
    QString fileName;
    long long bytes = 0;
    QString failure;
};

struct TitleState {
    std::optional<SourceTitleState> source;
    // A connect under way (not a lost server's own reconnect), to what the
    // user asked for.
    bool connecting = false;
    QString requested;
    // The centre frequency and the radio it follows, as the window words
    // them (app/remotecontrol.h); empty without either.
    QString tuning;
    std::optional<PlaybackTitleState> playback;
    // Frames that arrived since the picture was held, while it is.
    std::optional<long> heldFrames;
    RecordingTitleState recording;
    QString notice;
};
