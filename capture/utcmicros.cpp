/*
 * Parses an RFC 3339 UTC timestamp into microseconds since 1970. It checks the fixed 19-character
 * date and time field by field, sums an optional fraction and turns the date into a day count with
 * DaysFromCivil.
 */
#include "capture/utcmicros.h"

namespace {

// Days from 1970-01-01 to the date in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counting years from March puts the leap day last, and eras of 400 years (146097 days) repeat
    // exactly. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Only ASCII digits pass, and callers keep at + count within the text.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int* value) {
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return true;
}

} // namespace

std::optional<std::int64_t> ParseUtcMicros(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS, then .fraction, then Z.
    constexpr std::size_t kFixed = 19;
    if (text.size() < kFixed + 1 || text.back() != 'Z')
        return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(text, 0, 4, &year) || text[4] != '-' || !Digits(text, 5, 2, &month) ||
        text[7] != '-' || !Digits(text, 8, 2, &day) || text[10] != 'T' ||
        !Digits(text, 11, 2, &hour) || text[13] != ':' || !Digits(text, 14, 2, &minute) ||
        text[16] != ':' || !Digits(text, 17, 2, &second))
        return std::nullopt;
    // A second of 60 is let through for a leap second and lands on the next minute's first second.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    std::int64_t micros = 0;
    std::size_t at = kFixed;
    if (text[at] == '.') {
        ++at;
        // A dot straight before Z is refused: at least one fraction digit is needed.
        if (at + 1 >= text.size())
            return std::nullopt;
        std::int64_t scale = 100000;
        for (; at + 1 < text.size(); ++at) {
            if (text[at] < '0' || text[at] > '9')
                return std::nullopt;
            // Digits past the sixth meet a scale of 0 and add nothing, so .1234567 gives 123456
            // microseconds.
            micros += (text[at] - '0') * scale;
            scale /= 10;
        }
    }
    // Anything else between the seconds and Z, such as an offset like +01:00, fails here.
    if (at + 1 != text.size())
        return std::nullopt;
    const std::int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const std::int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
    return seconds * 1000000 + micros;
}
