#pragma once
// The rows events.csv gets while a live source is watched: it was lost, it
// stalled or sent bytes without frames, it came back. One wording for every
// job that watches a source, so that their logs read alike.
#include "link/linkhealth.h"

#include <optional>
#include <string>

struct SourceNote {
    std::string kind; // "lost", "stall" or "back"
    std::string text;
};

// The source was lost for `reason`; `after` says what follows (waiting to
// reconnect, or the job's end).
SourceNote LostNote(const std::string& reason, const std::string& after);
// The source is there again after a loss.
SourceNote ReconnectedNote(const std::string& name);
// The link's health has become `status`: a stall, bytes without frames, or
// frames again; nothing for a health that is not watched. A stall after a
// reconnect counts from the last frame before the loss, and says so.
std::optional<SourceNote> HealthNote(const LinkHealthStatus& status);

inline constexpr char kWaitingToReconnect[] = "waiting to reconnect";
