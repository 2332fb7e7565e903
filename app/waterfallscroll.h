#pragma once
// Whether the waterfall's next paint may be shown by moving the picture
// already on screen one row down and drawing only the new top row, rather
// than sending the whole view to the screen again.
//
// Each paint shows the surface's rows from the row the waterfall draws its
// new line at, and the row counts down by one per paint. When the screen
// holds the whole picture of the previous paint, started one row lower on
// the surface, the next picture is that one moved down a row with the new
// line on top: the same surface rows, untouched since.
class CWaterfallScroll {
public:
    // Called when a frame arrives, with the surface row the next paint will
    // start from: true when that paint may be shown by scrolling.
    bool MayScroll(int nextRow) const {
        return !m_scrolled && m_shownRow >= 0 && m_shownRow == nextRow + 1;
    }
    // The picture on screen was moved down a row; the next paint must show
    // the new top row.
    void Scrolled() { m_scrolled = true; }

    // After each paint. row: the surface row the paint started from;
    // complete: the surface held all of the view's rows from there;
    // coveredAll / coveredTop: the paint reached the screen over the whole
    // view / over its top row.
    void Painted(int row, bool complete, bool coveredAll, bool coveredTop) {
        const bool scrolledInStep = m_scrolled && coveredTop && row == m_shownRow - 1;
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
