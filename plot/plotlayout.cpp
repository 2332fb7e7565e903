#include "plot/plotlayout.h"

PlotLayout ComputePlotLayout(const CRect& client, const ViewScale& scale) {
    const int h = client.Height();
    const int q = static_cast<int>(h * 0.25);
    const int top = client.top + scale.stripHeight;
    PlotLayout layout;
    layout.spectrum = CRect{client.left, top, client.right, h / 2};
    layout.scope = CRect{client.right - q, top, client.right, top + q};
    layout.waterfall = CRect{client.left, h / 2, client.right, client.bottom};
    return layout;
}
