#include "plot/plotlayout.h"

#include <algorithm>

PlotLayout ComputePlotLayout(const CRect& client, const ViewScale& scale) {
    const int h = std::min(client.Height(), MAX_VIEWS_HEIGHT);
    const int right = client.left + std::min(client.Width(), MAX_VIEWS_WIDTH);
    // A quarter of the height, but never wider than the views: in a window
    // more than four times as tall as it is wide, the square would reach
    // past its left edge and take the scope's centre out of sight.
    const int q = std::min(static_cast<int>(h * 0.25), right - client.left);
    const int top = client.top + scale.stripHeight;
    PlotLayout layout;
    layout.spectrum = CRect{client.left, top, right, h / 2};
    layout.scope = CRect{right - q, top, right, top + q};
    layout.waterfall = CRect{client.left, h / 2, right, client.top + h};
    return layout;
}

int MinimumViewsHeight(const ViewScale& scale) {
    // The spectrum runs from the strip to half the height.
    return 2 * (scale.stripHeight + scale.peakRowPitch + scale.gridLabelRise);
}
