#include "plot/timescale.h"

#include "plot/colours.h"
#include "plot/viewcontext.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
    // Rows from a label's tick down to where the next label may begin.
    std::optional<int> labelRows;
    bool afterRestart = false; // the last mark is on a line where time went back
    for (int age = 0; age < lines; ++age) {
        const CWaterfallHistory::Line line = history.At(age);
        if (line.serial == 0 || line.time.kind == LineTime::Kind::Unknown ||
            (line.serial - line.timeRestart) % every != 0)
            continue;
        const int row = age * lineWidth;
        if (afterRestart) {
            if (!labelRows) {
                const TimeLabelReach reach = TimeLabelReachAt(scale);
                labelRows = reach.above + reach.below;
            }
            if (row - marks.back().row < *labelRows)
                continue;
        }
        afterRestart = line.serial == line.timeRestart;
        marks.push_back(TimeMark{row, FormatLineTime(line.time)});
    }
    return marks;
}

namespace {

CSize TextExtent(const std::string& text, const ViewScale& scale) {
    CSurfaceDC measure(1, 1);
    measure.SetFontPixelSize(scale.fontPixels);
    return measure.GetTextExtent(text);
}

// A label's rows, counted from its mark's row: the text's top, and the box
// round the text and the tick. The text is centred on the tick.
struct LabelRows {
    int textTop;
    int top;
    int bottom;
};

LabelRows RowsOfLabel(int textHeight, const ViewScale& scale) {
    const int textTop = (scale.lineWidth - textHeight) / 2;
    return {textTop, std::min(textTop, 0), std::max(textTop + textHeight, scale.lineWidth)};
}

} // namespace

TimeLabelReach TimeLabelReachAt(const ViewScale& scale) {
    // Every text has the font's line height.
    const LabelRows rows = RowsOfLabel(TextExtent("", scale).cy, scale);
    return {-rows.top, rows.bottom};
}

CTimeScale::Label CTimeScale::Make(const std::string& text, const ViewScale& scale) const {
    const CSize extent = TextExtent(text, scale);
    // The box under the tick and the text keeps the tick legible on the
    // brightest colours as well as the darkest.
    const auto [textTop, top, bottom] = RowsOfLabel(extent.cy, scale);
    Label label{text, std::make_unique<CSurfaceDC>(scale.timeLabelLeft + extent.cx, bottom - top),
                -top};
    CDC& dc = *label.picture;
    CBrush ground;
    ground.CreateSolidBrush(plotcolour::kTextBackground);
    const CRect box{0, 0, scale.timeLabelLeft + extent.cx, bottom - top};
    dc.FillRect(&box, &ground);
    ground.DeleteObject();
    CBrush tick;
    tick.CreateSolidBrush(plotcolour::kText);
    const CRect line{0, -top, scale.timeTickLength, -top + scale.lineWidth};
    dc.FillRect(&line, &tick);
    tick.DeleteObject();
    dc.SetBkColor(plotcolour::kTextBackground);
    dc.SetTextColor(plotcolour::kText);
    dc.SetFontPixelSize(scale.fontPixels);
    dc.TextOut(scale.timeLabelLeft, textTop - top, text);
    return label;
}

void CTimeScale::Draw(CDC* dc, const CRect& view, const std::vector<TimeMark>& marks,
                      const ViewScale& scale) {
    if (scale.fontPixels != m_scale.fontPixels || scale.lineWidth != m_scale.lineWidth ||
        scale.timeTickLength != m_scale.timeTickLength ||
        scale.timeLabelLeft != m_scale.timeLabelLeft)
        m_labels.clear();
    m_scale = scale;
    // Labels no mark uses any more are let go.
    std::vector<Label> kept;
    kept.reserve(marks.size());
    for (const TimeMark& mark : marks) {
        auto found = std::find_if(m_labels.begin(), m_labels.end(),
                                  [&](const Label& label) { return label.text == mark.label; });
        if (found != m_labels.end() && found->picture != nullptr)
            kept.push_back(std::move(*found));
        else
            kept.push_back(Make(mark.label, scale));
    }
    m_labels = std::move(kept);
    if (marks.empty())
        return;
    CViewContext context(dc, view);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        CSurfaceDC& picture = *m_labels[i].picture;
        context.DC().BitBlt(0, marks[i].row - m_labels[i].rise, picture.Bitmap().Width(),
                            picture.Bitmap().Height(), &picture, 0, 0, SRCCOPY);
    }
}
