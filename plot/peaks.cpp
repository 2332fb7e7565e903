#include "plot/plotarea.h"

namespace {

constexpr int kPeakCount = CPlotArea::PEAK_COUNT;
// Start value of the table and the floor a level must exceed to be entered.
constexpr double kPeakFloor = -10000.0;

} // namespace

void CPlotArea::FindPeaks(const double* p, int n, int* peaks) {
    double best[kPeakCount];
    for (int j = 0; j < kPeakCount; ++j) {
        best[j] = kPeakFloor;
        peaks[j] = -1;
    }
    for (int i = 1; i < n - 1; ++i) {
        if (!(p[i] > p[i - 1] && p[i] > p[i + 1]))
            continue;
        // The table runs strongest first, so a maximum that does not beat
        // its last entry beats none; most maxima of a noisy spectrum stop here.
        if (!(p[i] > best[kPeakCount - 1]))
            continue;
        // Strictly greater, so that of two equal maxima the earlier stays ahead.
        int j = 0;
        while (j < kPeakCount && !(p[i] > best[j]))
            ++j;
        if (j == kPeakCount)
            continue;
        for (int t = kPeakCount - 1; t > j; --t) {
            best[t] = best[t - 1];
            peaks[t] = peaks[t - 1];
        }
        best[j] = p[i];
        peaks[j] = i;
    }
}
