#pragma once
// The waterfall's time scale: a tick and a label with the line's time on
// every so many lines, along the view's left edge. The marked lines are
// counted from the first line ever added, so that each mark stays with its
// line and moves down with it as new lines come in; they lie about
// kMarkPitch logical pixels apart, whatever the screen's scale.
#include "gdi/dc.h"
#include "plot/viewscale.h"
#include "plot/waterfallhistory.h"

#include <memory>
#include <string>
#include <vector>

struct TimeMark {
    // The view row of the marked line's top, from the view's top edge.
    int row = 0;
    std::string label;
};

// Logical pixels from one mark to the next.
constexpr int kMarkPitch = 64;

// Lines from one mark to the next on a screen of `scale`.
int LinesPerMark(const ViewScale& scale);

// The marks of a view `viewHeight` rows high that shows the history's lines
// newest first from its top, scale.lineWidth rows each: one on every line
// whose serial number is a positive multiple of LinesPerMark and whose time
// is known, top to bottom. The very first line gets none: the second line
// is drawn over it. Where time went back (the line's timeRestart), the
// count starts again: that line gets a mark and the lines after it one
// every LinesPerMark; a mark of the lines before it whose label would run
// into that line's is left out.
std::vector<TimeMark> TimeScaleMarks(const CWaterfallHistory& history, int viewHeight,
                                     const ViewScale& scale);

// How far a mark's label reaches from the top of its line, in rows: above
// it, and down from it (the line included). The label is centred on the
// tick and may be taller than the line. When the waterfall's picture moves
// down a line, the labels move with their lines; what that leaves wrong
// besides the new top line is a mark on that line, whose label reaches
// `below` rows down, and the mark whose line has just left the view, whose
// label no longer shows in the `above` rows at the bottom.
struct TimeLabelReach {
    int above = 0;
    int below = 0;
};
TimeLabelReach TimeLabelReachAt(const ViewScale& scale);

// Draws the marks over a view, clipped to it: a tick from the left edge at
// each mark's row and its label beside it, in the views' text on their text
// background, so that it reads over any colour. A label keeps its picture
// while it stays on view: marks move down with their lines from paint to
// paint, and are then only copied.
class CTimeScale {
public:
    void Draw(CDC* dc, const CRect& view, const std::vector<TimeMark>& marks,
              const ViewScale& scale);

private:
    struct Label {
        std::string text;
        // The tick and the label on their box; the box's top lies `rise`
        // rows above the mark's row.
        std::unique_ptr<CSurfaceDC> picture;
        int rise = 0;
    };
    Label Make(const std::string& text, const ViewScale& scale) const;

    std::vector<Label> m_labels;
    // The figures the labels were made with.
    ViewScale m_scale;
};
