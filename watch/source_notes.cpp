#include "watch/source_notes.h"

SourceNote LostNote(const std::string& reason, const std::string& after) {
    return {"lost", reason + "; " + after};
}

SourceNote ReconnectedNote(const std::string& name) {
    return {"back", "reconnected to " + name};
}

std::optional<SourceNote> HealthNote(const LinkHealthStatus& status) {
    switch (status.state) {
    case LinkHealthStatus::Stalled:
        return SourceNote{"stall", "no frames for " + std::to_string(status.secondsWithoutFrames) +
                                       (status.reconnected ? " s (reconnected)" : " s")};
    case LinkHealthStatus::NoFrames:
        return SourceNote{"stall", "bytes arrive without frames: another baud rate than 230400, "
                                   "or another device on the port?"};
    case LinkHealthStatus::Receiving:
        return SourceNote{"back", "frames again"};
    case LinkHealthStatus::Idle:
        break;
    }
    return std::nullopt;
}
