#include "capture/capturetime.h"

#include <cstdint>
#include <ctime>

// Read by hand, character by character: the C library's number and time
// readers follow the locale and skip spaces, and a time given on a command
// line must mean the same thing everywhere.
namespace {

constexpr int kFirstYear = 1970;
// The clock counts nanoseconds in 64 bits from 1970, which reach into
// April 2262: the last whole year it holds.
constexpr int kLastYear = 2261;
// More digits than this in a leading count of hours or seconds name no
// capture anyone keeps, and would overflow on the way.
constexpr std::size_t kMaxLeadingDigits = 9;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the text one piece at a time; each reader leaves the position after
// what it read, or reports that the piece is not there.
class CTimeReader {
public:
    explicit CTimeReader(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos == m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }

    bool Take(char c) {
        if (Peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    // Exactly `count` digits.
    bool Digits(std::size_t count, int* value) {
        int result = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!IsDigit(Peek()))
                return false;
            result = result * 10 + (m_text[m_pos++] - '0');
        }
        *value = result;
        return true;
    }

    // One to `maxCount` digits; more is an error the caller names.
    bool SomeDigits(std::size_t maxCount, std::int64_t* value, bool* tooMany) {
        std::int64_t result = 0;
        std::size_t count = 0;
        while (IsDigit(Peek())) {
            if (++count > maxCount) {
                *tooMany = true;
                return false;
            }
            result = result * 10 + (m_text[m_pos++] - '0');
        }
        *value = result;
        return count > 0;
    }

    // An optional "." and at least one digit, as a fraction of a second,
    // kept to the nanosecond in whole numbers so that a time written to the
    // microsecond, as a times file writes it, reads back exactly. Digits
    // past the ninth are read and dropped.
    bool Fraction(std::int64_t* nanoseconds) {
        *nanoseconds = 0;
        if (!Take('.'))
            return true;
        std::int64_t scale = 100000000;
        bool any = false;
        while (IsDigit(Peek())) {
            *nanoseconds += scale * (m_text[m_pos++] - '0');
            scale /= 10;
            any = true;
        }
        return any;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

std::optional<CaptureTime> Refuse(std::string* error, std::string reason) {
    if (error)
        *error = std::move(reason);
    return std::nullopt;
}

std::chrono::system_clock::duration FromNanoseconds(std::int64_t nanoseconds) {
    return std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::nanoseconds(nanoseconds));
}

// "1:23:45", "23:45" or "45", each with an optional fraction.
std::optional<CaptureTime> ReadIntoCapture(std::string_view text, std::string* error) {
    CTimeReader reader(text);
    std::int64_t leading = 0;
    bool tooMany = false;
    if (!reader.SomeDigits(kMaxLeadingDigits, &leading, &tooMany))
        return Refuse(error, tooMany ? "\"" + std::string(text) + "\" is too long a time"
                                     : "\"" + std::string(text) +
                                           "\" is not a time: give 1:23:45, 23:45, 45 or "
                                           "2026-12-15 03:12:00");
    // The fields after the first: minutes and seconds, or only seconds.
    int later[2] = {};
    int laterCount = 0;
    while (laterCount < 2 && reader.Take(':')) {
        if (!reader.Digits(2, &later[laterCount]))
            return Refuse(error,
                          "\"" + std::string(text) + "\": minutes and seconds take two digits");
        if (later[laterCount] > 59)
            return Refuse(error,
                          "\"" + std::string(text) + "\": minutes and seconds run from 00 to 59");
        ++laterCount;
    }
    std::int64_t fraction = 0;
    if (!reader.Fraction(&fraction))
        return Refuse(error, "\"" + std::string(text) + "\": a fraction needs its digits");
    if (!reader.AtEnd())
        return Refuse(error, "\"" + std::string(text) + "\" has more after the time");
    double seconds = static_cast<double>(leading);
    for (int i = 0; i < laterCount; ++i)
        seconds = seconds * 60 + later[i];
    CaptureTime time;
    time.kind = CaptureTime::Kind::IntoCapture;
    time.seconds = seconds + static_cast<double>(fraction) / 1e9;
    return time;
}

struct WallClock {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0; // nanoseconds
};

// Days from 1970-01-01 of a valid civil date.
std::int64_t DaysSinceEpoch(const WallClock& clock) {
    using namespace std::chrono;
    const year_month_day date{year{clock.year}, month{static_cast<unsigned>(clock.month)},
                              day{static_cast<unsigned>(clock.day)}};
    return sys_days{date}.time_since_epoch().count();
}

// The instant a wall-clock time of the local zone names, or empty where the
// zone has no such time (the hour skipped when the clocks go forward).
std::optional<std::chrono::system_clock::time_point> FromLocal(const WallClock& clock) {
    std::tm fields{};
    fields.tm_year = clock.year - 1900;
    fields.tm_mon = clock.month - 1;
    fields.tm_mday = clock.day;
    fields.tm_hour = clock.hour;
    fields.tm_min = clock.minute;
    fields.tm_sec = clock.second;
    fields.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&fields);
    // mktime moves a time the zone skips; a time read back unchanged is one
    // the zone has (and tells a real -1 from a failure).
    std::tm back{};
    if (localtime_r(&seconds, &back) == nullptr || back.tm_year != clock.year - 1900 ||
        back.tm_mon != clock.month - 1 || back.tm_mday != clock.day || back.tm_hour != clock.hour ||
        back.tm_min != clock.minute || back.tm_sec != clock.second)
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(seconds) + FromNanoseconds(clock.fraction);
}

// "2026-12-15 03:12:00" (local), or RFC 3339: "2026-12-15T03:12:00Z",
// "2026-12-15T12:12:00+09:00"; RFC 3339 also allows a space for the "T" and
// lower-case "t" and "z".
std::optional<CaptureTime> ReadRecorded(std::string_view text, std::string* error) {
    const std::string quoted = "\"" + std::string(text) + "\"";
    CTimeReader reader(text);
    WallClock clock;
    if (!reader.Digits(4, &clock.year) || !reader.Take('-') || !reader.Digits(2, &clock.month) ||
        !reader.Take('-') || !reader.Digits(2, &clock.day))
        return Refuse(error, quoted + " is not a date: give it as 2026-12-15");
    const bool rfcSeparator = reader.Take('T') || reader.Take('t');
    if (!rfcSeparator && !reader.Take(' '))
        return Refuse(error, quoted + ": the date and the time are parted by a space or T");
    if (!reader.Digits(2, &clock.hour) || !reader.Take(':') || !reader.Digits(2, &clock.minute) ||
        !reader.Take(':') || !reader.Digits(2, &clock.second))
        return Refuse(error, quoted + ": give the time of day as 03:12:00");
    if (!reader.Fraction(&clock.fraction))
        return Refuse(error, quoted + ": a fraction needs its digits");
    if (clock.year < kFirstYear || clock.year > kLastYear)
        return Refuse(error, quoted + ": the year is out of 1970 to " + std::to_string(kLastYear));
    if (clock.month < 1 || clock.month > 12 || clock.day < 1 ||
        !std::chrono::year_month_day{std::chrono::year{clock.year},
                                     std::chrono::month{static_cast<unsigned>(clock.month)},
                                     std::chrono::day{static_cast<unsigned>(clock.day)}}
             .ok())
        return Refuse(error, quoted + ": there is no such day");
    if (clock.hour > 23 || clock.minute > 59 || clock.second > 59)
        return Refuse(error, quoted + ": there is no such time of day");

    CaptureTime time;
    time.kind = CaptureTime::Kind::Recorded;
    int offsetMinutes = 0;
    if (reader.Take('Z') || reader.Take('z')) {
        offsetMinutes = 0;
    } else if (reader.Peek() == '+' || reader.Peek() == '-') {
        const int sign = reader.Take('-') ? -1 : (reader.Take('+'), 1);
        int hours = 0;
        int minutes = 0;
        if (!reader.Digits(2, &hours) || !reader.Take(':') || !reader.Digits(2, &minutes) ||
            hours > 23 || minutes > 59)
            return Refuse(error, quoted + ": give the offset as +09:00 or -05:00");
        offsetMinutes = sign * (hours * 60 + minutes);
    } else if (reader.AtEnd()) {
        if (rfcSeparator)
            return Refuse(error, quoted + ": a time with T needs its offset, Z or +09:00");
        const auto local = FromLocal(clock);
        if (!local)
            return Refuse(error, quoted + ": the local zone skips that time");
        time.when = *local;
        return time;
    }
    if (!reader.AtEnd())
        return Refuse(error, quoted + " has more after the time");
    const std::int64_t utcSeconds = DaysSinceEpoch(clock) * 86400 + clock.hour * 3600 +
                                    clock.minute * 60 + clock.second - offsetMinutes * 60;
    time.when = std::chrono::system_clock::time_point(std::chrono::seconds(utcSeconds)) +
                FromNanoseconds(clock.fraction);
    return time;
}

} // namespace

std::optional<CaptureTime> ParseCaptureTime(std::string_view text, std::string* error) {
    if (text.empty())
        return Refuse(error, "an empty time: give 1:23:45, 23:45, 45 or 2026-12-15 03:12:00");
    // A date starts with four digits and a dash; nothing into the capture
    // does.
    const bool dated = text.size() > 4 && IsDigit(text[0]) && IsDigit(text[1]) &&
                       IsDigit(text[2]) && IsDigit(text[3]) && text[4] == '-';
    return dated ? ReadRecorded(text, error) : ReadIntoCapture(text, error);
}
