#include "plot/timescale.h"

#include "plot/colours.h"
#include "plot/viewcontext.h"

#include <algorithm>
#include <cmath>

int LinesPerMark(const ViewScale& scale) {
    const double rows = kMarkPitch * (scale.ratio > 0.0 ? scale.ratio : 1.0);
    return std::max(1, static_cast<int>(std::lround(rows / std::max(scale.lineWidth, 1))));
}

std::vector<TimeMark> TimeScaleMarks(const CWaterfallHistory& history, int viewHeight,
                                     const ViewScale& scale) {
    std::vector<TimeMark> marks;
    const int lineWidth = std::max(scale.lineWidth, 1);
    const std::uint64_t every = static_cast<std::uint64_t>(LinesPerMark(scale));
    if (history.Size() == 0 || viewHeight < 1)
        return marks;
    const int lines = std::min(history.Size(), (viewHeight - 1) / lineWidth + 1);
    // The newest marked line, then every `every` lines older.
    const std::uint64_t newest = history.At(0).serial;
    for (std::uint64_t age = newest % every; age < static_cast<std::uint64_t>(lines);
         age += every) {
        const CWaterfallHistory::Line line = history.At(static_cast<int>(age));
        if (line.serial == 0 || line.time.kind == LineTime::Kind::Unknown)
            continue;
        marks.push_back(TimeMark{static_cast<int>(age) * lineWidth, FormatLineTime(line.time)});
    }
    return marks;
}

void DrawTimeScale(CDC* dc, const CRect& view, const std::vector<TimeMark>& marks,
                   const ViewScale& scale) {
    if (marks.empty())
        return;
    CViewContext context(dc, view);
    CDC& vdc = context.DC();
    vdc.SetBkColor(plotcolour::kTextBackground);
    vdc.SetTextColor(plotcolour::kText);
    vdc.SetFontPixelSize(scale.fontPixels);
    CBrush ground;
    ground.CreateSolidBrush(plotcolour::kTextBackground);
    CBrush tick;
    tick.CreateSolidBrush(plotcolour::kText);
    for (const TimeMark& mark : marks) {
        const CSize text = vdc.GetTextExtent(mark.label);
        // The label is centred on the tick; the box under both keeps the
        // tick legible on the brightest colours as well as the darkest.
        const int top = mark.row + (scale.lineWidth - text.cy) / 2;
        const CRect box{0, std::min(top, mark.row), scale.timeLabelLeft + text.cx,
                        std::max(top + text.cy, mark.row + scale.lineWidth)};
        vdc.FillRect(&box, &ground);
        const CRect line{0, mark.row, scale.timeTickLength, mark.row + scale.lineWidth};
        vdc.FillRect(&line, &tick);
        vdc.TextOut(scale.timeLabelLeft, top, mark.label);
    }
    tick.DeleteObject();
    ground.DeleteObject();
}
