#include "capture/capturetime.h"

std::optional<CaptureTime> ParseCaptureTime(std::string_view text, std::string* error) {
    (void)text;
    if (error)
        *error = "times are not read yet";
    return std::nullopt;
}
