#pragma once
// A row of the spectrum log in rtl_power's CSV format, which heatmap tools
// and many scripts read:
//   2026-12-15, 23:40:00, -126953, 126953, 247.96, 37, 12.34, 12.56, ...
// Fields are separated by a comma and a space: the date and time the
// interval began, the lowest bin's frequency and the frequency one step past
// the highest bin in whole Hz, the step between bins in Hz with two decimals,
// the frames in the interval, then each bin's level in dB with two decimals.
// A row ends with a newline.
#include "watch/interval_accumulator.h"

#include <optional>
#include <string>

struct RowBand {
    long long lowHz = 0;
    long long highHz = 0;
    double stepHz = 0.0;
};

// The frequencies a row of `bins` levels over spanKHz covers: absolute around
// the centre frequency when there is one, else signed offsets from it.
RowBand PowerRowBand(double spanKHz, int bins, std::optional<double> centreHz);

// "%.2f" in the C locale whatever the process's, "inf" and "nan" for those.
void AppendFixed2(double value, std::string* text);
std::string Fixed2(double value);
// An offset from the centre as whole Hz: absolute around the centre
// frequency when there is one, else the signed offset.
std::string HzText(double offsetKHz, std::optional<double> centreHz);

// The row; times in UTC, or in the local time zone with localTime.
std::string FormatPowerRow(const IntervalRow& row, std::optional<double> centreHz, bool localTime);
