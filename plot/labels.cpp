#include "plot/labels.h"

#include "plot/absolutefrequency.h"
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

// Offsets are written to five decimals of kHz: an absolute frequency keeps
// the same 0.01 Hz. Rows have room for any frequency up to the largest
// centre to that resolution.
constexpr double kRowResolutionHz = 0.01;
constexpr int kRowChars = 20;
// Grid lines stand 10 kHz apart; their labels keep that much, as short as
// the offsets' "-120k" allows the unit to be.
constexpr double kGridResolutionHz = 1e4;
constexpr int kGridChars = 7;

std::string RowFrequency(double kHz, double centreHz) {
    return FormatAbsoluteFrequency(kHz, centreHz, kRowResolutionHz, kRowChars,
                                   FrequencyUnitStyle::Full);
}

} // namespace

std::string FormatPeakRow(int k, double kHz, std::optional<double> centreHz) {
    if (centreHz)
        return Format("%d: ", k) + RowFrequency(kHz, *centreHz);
    return Format("%d:%+10.5fkHz", k, kHz);
}

std::string FormatGridLabel(int f, std::optional<double> centreHz) {
    if (centreHz)
        return FormatAbsoluteFrequency(f, *centreHz, kGridResolutionHz, kGridChars,
                                       FrequencyUnitStyle::Letter);
    return Format("%dk", f);
}

std::string FormatReadout(double kHz, std::optional<double> centreHz) {
    if (centreHz)
        return RowFrequency(kHz, *centreHz);
    return Format("%+10.5fkHz", kHz);
}

std::string FormatPeakNumber(int k) {
    return Format("%d", k);
}

namespace {

// A level or a difference of levels in dB, one decimal; "--" for a level
// that is not finite (a bin with no power, as before any signal) and for
// the difference of two such levels, which is no number.
std::string FormatDecibels(const char* format, double dB) {
    if (!std::isfinite(dB))
        return "-- dB";
    return Format(format, dB);
}

// Between the options of the options line.
constexpr const char* kOptionSeparator = " · ";

} // namespace

std::string FormatMarker(char name, double kHz, double dB, std::optional<double> centreHz) {
    const std::string frequency = centreHz ? Format("%c: ", name) + RowFrequency(kHz, *centreHz)
                                           : Format("%c:%+10.5fkHz", name, kHz);
    return frequency + " " + FormatDecibels("%.1f dB", dB);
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
