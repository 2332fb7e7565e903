#include "plot/labels.h"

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
