#pragma once
// Whether the waterfall's next paint may be shown by moving the picture
// already on screen down by one line and drawing only the new top line,
// rather than sending the whole view to the screen again.
//
// Each paint draws a new line of `step` rows and shows the surface's rows
// from the line's top row on; the row counts down by `step` per paint. When
// the screen holds the whole picture of the previous paint, started `step`
// rows lower on the surface, the next picture is that one moved down by the
// line with the new line on top: the same surface rows, untouched since.
class CWaterfallScroll {
public:
    // Called when a frame arrives, with the surface row the next paint will
    // start from: true when that paint may be shown by scrolling.
    bool MayScroll(int nextRow, int step) const {
        return !m_scrolled && m_shownRow >= 0 && nextRow >= 0 && m_shownRow == nextRow + step;
    }
    // The picture on screen was moved down by a line; the next paint must
    // show the new top line.
    void Scrolled() { m_scrolled = true; }

    // After each paint. row: the surface row the paint started from;
    // complete: the surface held all of the view's rows from there;
    // coveredAll / coveredTop: the paint reached the screen over the whole
    // view / over its top line.
    void Painted(int row, int step, bool complete, bool coveredAll, bool coveredTop) {
        const bool scrolledInStep = m_scrolled && coveredTop && row == m_shownRow - step;
        m_shownRow = complete && (coveredAll || scrolledInStep) ? row : -1;
        m_scrolled = false;
    }

    // What is on screen is no longer known (a new layout, a new backing).
    void Forget() {
        m_shownRow = -1;
        m_scrolled = false;
    }

private:
    // The surface row the screen's whole picture starts from; -1 unknown.
    int m_shownRow = -1;
    bool m_scrolled = false;
};
