#include "plot/gridlabels.h"

#include "gdi/dc.h"
#include "plot/labels.h"
#include "plot/pixels.h"

#include <climits>

namespace {

// Grid candidates in kHz: every 10 kHz from -200 to 190.
constexpr int kGridLowest = -200;
constexpr int kGridHighest = 190;
constexpr int kGridStep = 10;

} // namespace

std::vector<GridLine> GridLines(const CDC& dc, double fLo, double fHi, int w,
                                std::optional<double> centreHz) {
    std::vector<GridLine> lines;
    // Where the last label drawn ends, with a blank's room after it.
    int freeFrom = INT_MIN;
    const int blank = centreHz ? dc.GetTextExtent(" ").cx : 0;
    for (int f = kGridLowest; f <= kGridHighest; f += kGridStep) {
        if (!(f >= fLo && f <= fHi))
            continue;
        const int x = plotpx::Trunc(w * (f - fLo) / (fHi - fLo));
        std::string text = FormatGridLabel(f, centreHz);
        if (centreHz) {
            const int end = x + dc.GetTextExtent(text).cx;
            // A cut label would read as another frequency.
            if (x < freeFrom || end > w)
                text.clear();
            else
                freeFrom = end + blank;
        }
        lines.push_back({x, std::move(text)});
    }
    return lines;
}
