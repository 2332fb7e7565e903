#include "plot/viewscale.h"

#include <algorithm>
#include <cmath>

namespace {

// Ratios beyond any screen's, so that scaled figures stay far inside int.
constexpr double kLargestRatio = 64.0;

int Scaled(int size, double s) {
    return std::max(1, static_cast<int>(std::lround(size * s)));
}

} // namespace

ViewScale ViewScale::ForRatio(double s) {
    const ViewScale one;
    if (!(s > 0.0))
        return one;
    s = std::min(s, kLargestRatio);
    ViewScale scale;
    scale.ratio = s;
    scale.stripHeight = Scaled(one.stripHeight, s);
    scale.lineWidth = Scaled(one.lineWidth, s);
    scale.fontPixels = Scaled(one.fontPixels, s);
    scale.gridLabelRise = Scaled(one.gridLabelRise, s);
    scale.peakListLeft = Scaled(one.peakListLeft, s);
    scale.peakRowPitch = Scaled(one.peakRowPitch, s);
    scale.peakNumberRise = Scaled(one.peakNumberRise, s);
    scale.peakBoxHalf = Scaled(one.peakBoxHalf, s);
    scale.dotSize = Scaled(one.dotSize, s);
    scale.timeTickLength = Scaled(one.timeTickLength, s);
    scale.timeLabelLeft = Scaled(one.timeLabelLeft, s);
    return scale;
}
