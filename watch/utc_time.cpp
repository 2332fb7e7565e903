#include "watch/utc_time.h"

#include <cctype>
#include <chrono>

namespace {

bool Digits(const std::string& text, std::size_t at, std::size_t count, int* value) {
    if (at + count > text.size())
        return false;
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return true;
}

} // namespace

std::optional<WallClock::time_point> ParseUtc(const std::string& text) {
    using namespace std::chrono;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (text.size() < 20 || !Digits(text, 0, 4, &year) || text[4] != '-' ||
        !Digits(text, 5, 2, &month) || text[7] != '-' || !Digits(text, 8, 2, &day) ||
        text[10] != 'T' || !Digits(text, 11, 2, &hour) || text[13] != ':' ||
        !Digits(text, 14, 2, &minute) || text[16] != ':' || !Digits(text, 17, 2, &second))
        return std::nullopt;
    std::size_t at = 19;
    long long micros = 0;
    if (text[at] == '.') {
        ++at;
        int digits = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            if (digits < 6) {
                micros = micros * 10 + (text[at] - '0');
                ++digits;
            }
            ++at;
        }
        if (digits == 0)
            return std::nullopt;
        for (; digits < 6; ++digits)
            micros *= 10;
    }
    if (at + 1 != text.size() || text[at] != 'Z')
        return std::nullopt;
    const year_month_day date{std::chrono::year(year), std::chrono::month(month),
                              std::chrono::day(day)};
    if (!date.ok() || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const auto since = sys_days(date).time_since_epoch() + hours(hour) + minutes(minute) +
                       seconds(second) + microseconds(micros);
    return WallClock::time_point(duration_cast<WallClock::duration>(since));
}
