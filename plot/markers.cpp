#include "plot/markers.h"

#include <algorithm>
#include <cmath>

int SnapMarkerBin(const double* levels, int bins, int first, int last, int width, int x,
                  int reach) {
    if (bins < 1)
        return Markers::NONE;
    const int a = std::clamp(first, 0, bins - 1);
    const int b = std::clamp(last, a, bins - 1);
    if (a == b || width < 1)
        return a;
    // The trace's own mapping: bin a + i lies at trunc(i * width / (b - a)).
    const double binWidth = static_cast<double>(width) / (b - a);
    const auto binX = [&](int bin) { return std::trunc((bin - a) * binWidth); };
    const int nearest = a + std::clamp(static_cast<int>(std::lround(x / binWidth)), 0, b - a);
    int best = nearest;
    const int lo = std::max(a, a + static_cast<int>(std::floor((x - reach) / binWidth)));
    const int hi = std::min(b, a + static_cast<int>(std::ceil((x + reach) / binWidth)));
    for (int bin = lo; bin <= hi; ++bin) {
        if (std::abs(binX(bin) - x) > reach)
            continue;
        const bool stronger = levels[bin] > levels[best];
        const bool asStrongButNearer =
            levels[bin] == levels[best] && std::abs(binX(bin) - x) < std::abs(binX(best) - x);
        if (stronger || asStrongButNearer)
            best = bin;
    }
    return best;
}

namespace {

bool ParseBin(const std::string& text, int bins, int* bin) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int value = std::stoi(text);
    if (value >= bins)
        return false;
    *bin = value;
    return true;
}

} // namespace

bool ParseMarkers(const std::string& text, int bins, Markers* markers) {
    const std::size_t comma = text.find(',');
    Markers parsed;
    if (!ParseBin(text.substr(0, comma), bins, &parsed.a))
        return false;
    if (comma != std::string::npos && !ParseBin(text.substr(comma + 1), bins, &parsed.b))
        return false;
    *markers = parsed;
    return true;
}
