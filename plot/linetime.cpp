#include "plot/linetime.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr std::int64_t kMsPerSecond = 1000;

// Whole seconds, rounded toward minus infinity, so that a time never reads
// later than it is.
std::int64_t FloorSeconds(std::int64_t ms) {
    return ms >= 0 ? ms / kMsPerSecond : -((-ms + kMsPerSecond - 1) / kMsPerSecond);
}

} // namespace

std::string FormatLineTime(const LineTime& time) {
    char text[32];
    switch (time.kind) {
    case LineTime::Kind::Clock: {
        const std::time_t seconds = static_cast<std::time_t>(FloorSeconds(time.ms));
        std::tm local{};
        if (localtime_r(&seconds, &local) == nullptr)
            return {};
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                      local.tm_sec);
        return text;
    }
    case LineTime::Kind::Offset: {
        // The magnitude is taken in unsigned arithmetic: the most negative
        // value has no positive counterpart.
        const bool negative = time.ms < 0;
        const std::uint64_t ms = negative ? 0 - static_cast<std::uint64_t>(time.ms)
                                          : static_cast<std::uint64_t>(time.ms);
        const std::uint64_t seconds = ms / kMsPerSecond;
        std::snprintf(text, sizeof text, "%s%02llu:%02llu:%02llu", negative ? "-" : "+",
                      static_cast<unsigned long long>(seconds / 3600),
                      static_cast<unsigned long long>(seconds / 60 % 60),
                      static_cast<unsigned long long>(seconds % 60));
        return text;
    }
    case LineTime::Kind::Unknown:
        break;
    }
    return {};
}
