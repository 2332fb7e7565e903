#include "plot/viewstate.h"

#include <algorithm>

namespace {

constexpr double ZOOM_IN_FACTOR = 0.5;
constexpr double ZOOM_OUT_FACTOR = 1.5;
constexpr int NARROWEST_ZOOM = 10;
constexpr double GAIN_FACTOR = 2.0;

// The whole bin under x. For a pointer inside the window this already lies in
// the range; a pointer beyond the edges (dragged outside, or any point handed
// to the handlers) is held to the nearer edge of the range before it is
// truncated, so the result keeps first <= last and no conversion overflows.
int CentreBin(const BinRange& range, int x, int width) {
    const double b = BinUnderPointer(x, width, range);
    return static_cast<int>(
        std::clamp(b, static_cast<double>(range.first), static_cast<double>(range.last)));
}

BinRange AroundCentre(int c, int half) {
    return BinRange{std::max(c - half, 0), std::min(c + half, LAST_BIN)};
}

} // namespace

double BinUnderPointer(int x, int width, const BinRange& range) {
    const int d = range.last - range.first;
    return d * (static_cast<double>(x) / width) + range.first;
}

BinRange ZoomIn(const BinRange& range, int x, int width) {
    if (width <= 0)
        return range;
    const int d = range.last - range.first;
    const int n = static_cast<int>(d * ZOOM_IN_FACTOR);
    const int c = CentreBin(range, x, width);
    if (n < NARROWEST_ZOOM)
        return AroundCentre(c, NARROWEST_ZOOM / 2);
    return AroundCentre(c, n / 2);
}

BinRange ZoomOut(const BinRange& range, int x, int width) {
    if (width <= 0)
        return range;
    const int d = range.last - range.first;
    const int n = static_cast<int>(d * ZOOM_OUT_FACTOR);
    if (n > LAST_BIN)
        return FULL_RANGE;
    return AroundCentre(CentreBin(range, x, width), n / 2);
}

double GainUp(double gain) {
    return std::min(gain * GAIN_FACTOR, SCOPE_GAIN_MAX);
}

double GainDown(double gain) {
    return std::max(gain / GAIN_FACTOR, SCOPE_GAIN_MIN);
}

void ViewState::LeftClick(CPoint point, const CRect& scope, int spectrumWidth) {
    if (scope.PtInRect(point))
        scopeGain = GainUp(scopeGain);
    else
        bins = ZoomIn(bins, point.x, spectrumWidth);
}

void ViewState::RightClick(CPoint point, const CRect& scope, int spectrumWidth) {
    if (scope.PtInRect(point))
        scopeGain = GainDown(scopeGain);
    else
        bins = ZoomOut(bins, point.x, spectrumWidth);
}

std::optional<double> ViewState::Move(CPoint point, int spectrumWidth) {
    // A spectrum without width (a window shrunk to nothing) has no bin under
    // the pointer.
    if (spectrumWidth <= 0)
        return std::nullopt;
    cursorX = point.x;
    return BinUnderPointer(point.x, spectrumWidth, bins);
}
