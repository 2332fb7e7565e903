#include "watch/power_row.h"

#include <charconv>
#include <cmath>
#include <ctime>

RowBand PowerRowBand(double spanKHz, int bins, std::optional<double> centreHz) {
    const double spanHz = spanKHz * 1000.0;
    const double centre = centreHz.value_or(0.0);
    RowBand band;
    band.lowHz = std::llround(centre - spanHz / 2.0);
    band.highHz = std::llround(centre + spanHz / 2.0);
    band.stepHz = bins > 0 ? spanHz / bins : 0.0;
    return band;
}

void AppendFixed2(double value, std::string* text) {
    char number[64];
    const auto result =
        std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, 2);
    text->append(number, result.ptr);
}

std::string Fixed2(double value) {
    std::string text;
    AppendFixed2(value, &text);
    return text;
}

std::string HzText(double offsetKHz, std::optional<double> centreHz) {
    return std::to_string(std::llround(centreHz.value_or(0.0) + offsetKHz * 1000.0));
}

std::string FormatPowerRow(const IntervalRow& row, std::optional<double> centreHz, bool localTime) {
    const std::time_t seconds = WallClock::to_time_t(row.start);
    std::tm parts{};
    if (localTime)
        localtime_r(&seconds, &parts);
    else
        gmtime_r(&seconds, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d, %H:%M:%S", &parts);

    const RowBand band = PowerRowBand(row.spanKHz, static_cast<int>(row.levels.size()), centreHz);
    std::string text;
    text.reserve(32 + row.levels.size() * 8);
    text += stamp;
    text += ", " + std::to_string(band.lowHz) + ", " + std::to_string(band.highHz) + ", ";
    AppendFixed2(band.stepHz, &text);
    text += ", " + std::to_string(row.samples);
    for (const double level : row.levels) {
        text += ", ";
        AppendFixed2(level, &text);
    }
    text += '\n';
    return text;
}
