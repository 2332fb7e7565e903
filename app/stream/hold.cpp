#include "app/stream/hold.h"

void CHold::Hold(int shownSpan) {
    m_held = true;
    m_shownSpan = shownSpan;
    m_frames = 0;
}

void CHold::Keep(const Frame& frame) {
    m_newest = frame;
    ++m_frames;
}

const Frame* CHold::Release() {
    m_held = false;
    return m_frames > 0 ? &m_newest : nullptr;
}
