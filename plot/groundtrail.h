#pragma once
// What a spectrum drawing put over its ground, kept so that the next drawing
// into the same picture can put the ground back over just that rather than
// fill the whole view: on a large screen that fill is most of a paint's
// pixel work, while the trace, the grid and the text cover a small part.
// Either way the result is the same picture, provided the picture still
// holds the last drawing: the trail is used only when the window says its
// pictures last from one paint to the next untouched by anyone else, the
// last drawing went to the same pixels, laid out the same, and reached the
// whole view. Anything else fills the whole ground.
#include "gdi/dc.h"

#include <vector>

class CGroundTrail {
public:
    // Where a drawing goes: the target's pixels and the view's place on them
    // in device pixels.
    struct Target {
        const Pixel* bits = nullptr;
        int stride = 0;
        int width = 0;
        int height = 0;
        CRect view;
        friend bool operator==(const Target&, const Target&) = default;
    };
    // The target of a drawing of `view` (the target's logical rectangle)
    // on dc, and whether dc lets the drawing reach the whole of it.
    static Target TargetOf(CDC& dc, const CRect& view, bool* reachesWholeView);

    // Whether the ground may be put back over the trail for a drawing of a
    // lasting picture: the last drawing went to the same target and reached
    // the whole view, and so does this one.
    bool MayRestore(const Target& target, bool reachesWholeView) const;
    // Fills what the last drawing put over the ground, in view coordinates.
    void Restore(CDC& dc, CBrush* ground) const;
    // Starts the trail of a new drawing; `usable`: the next drawing may rely
    // on it (this drawing reaches the whole view).
    void Begin(const Target& target, int viewWidth, int viewHeight, bool usable);
    // Marks what a line from (x0, y0) to (x1, y1) of pen width `width`
    // may set, and a block of pixels, in view coordinates.
    void AddLine(int x0, int y0, int x1, int y1, int width);
    void AddBox(const CRect& box);
    // No picture holds the last drawing any more.
    void Forget() { m_usable = false; }

private:
    Target m_target;
    bool m_usable = false;
    int m_width = 0;
    int m_height = 0;
    // Per column of the view, the rows [top, bottom) narrow lines reached.
    std::vector<int> m_top;
    std::vector<int> m_bottom;
    std::vector<CRect> m_boxes;
};
