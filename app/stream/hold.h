#pragma once
// Holding the live picture: while held, frames keep arriving and are counted,
// but only the newest is kept, and the views get it when the hold ends. The
// span the views show stays the one they had when the hold began.
#include "pipeline/frame.h"

class CHold {
public:
    bool IsHeld() const { return m_held; }
    // Begins a hold of views that show the given span.
    void Hold(int shownSpan);
    // A frame that arrived while held.
    void Keep(const Frame& frame);
    // Ends the hold. The newest frame that arrived meanwhile, or null.
    const Frame* Release();

    // The span the views show while held.
    int ShownSpan() const { return m_shownSpan; }
    // Frames that arrived since the hold began.
    long FramesSince() const { return m_frames; }

private:
    bool m_held = false;
    int m_shownSpan = 0;
    long m_frames = 0;
    Frame m_newest;
};
