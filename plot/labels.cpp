#include "plot/labels.h"

#include "plot/viewoptions.h"

#include <cmath>
#include <cstdio>

double BinToKHz(double bin, double span, int bins) {
    return (span / bins) * bin - span / 2.0;
}

namespace {

// Large enough for any int and any double these formats can produce
// ("%+10.5f" of the largest double is about 320 characters).
constexpr int kTextCapacity = 400;

template <typename... Args> std::string Format(const char* format, Args... args) {
    char text[kTextCapacity];
    int length = std::snprintf(text, sizeof text, format, args...);
    if (length < 0)
        return std::string();
    return std::string(text, length < kTextCapacity ? length : kTextCapacity - 1);
}

} // namespace

std::string FormatPeakRow(int k, double kHz) {
    return Format("%d:%+10.5fkHz", k, kHz);
}

std::string FormatGridLabel(int f) {
    return Format("%dk", f);
}

std::string FormatReadout(double kHz) {
    return Format("%+10.5fkHz", kHz);
}

std::string FormatPeakNumber(int k) {
    return Format("%d", k);
}

namespace {

// A level or a difference of levels in dB, one decimal; "--" for the
// difference of two infinite levels, which is no number.
std::string FormatDecibels(const char* format, double dB) {
    if (std::isnan(dB))
        return "-- dB";
    return Format(format, dB);
}

// Between the options of the options line.
constexpr const char* kOptionSeparator = " · ";

} // namespace

std::string FormatMarker(char name, double kHz, double dB) {
    return Format("%c:%+10.5fkHz ", name, kHz) + FormatDecibels("%.1f dB", dB);
}

std::string FormatMarkerDelta(double kHz, double dB) {
    return Format("B−A:%+10.5fkHz ", kHz) + FormatDecibels("%+.1f dB", dB);
}

std::string FormatFloorRow(double dB) {
    return "floor " + FormatDecibels("%.1f dB", dB);
}

std::string FormatSnrRow(int k, double dB, double snr) {
    return Format("%d:", k) + FormatDecibels("%6.1f dB", dB) + " SNR" +
           FormatDecibels("%6.1f dB", snr);
}

std::string FormatOptionsLine(const ViewOptions& options) {
    std::string line;
    const auto add = [&line](const std::string& option) {
        if (!line.empty())
            line += kOptionSeparator;
        line += option;
    };
    if (options.average > 0)
        add(Format("avg %d", options.average));
    if (options.maxHold)
        add("max hold");
    if (options.minHold)
        add("min hold");
    if (options.snr)
        add("snr");
    if (options.range != LevelRange())
        add(Format("%g:%g dB", options.range.bottom, options.range.top));
    return line;
}
