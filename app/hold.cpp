#include "app/hold.h"

void CHold::Hold(int shownSpan) {
    m_held = true;
    m_shownSpan = shownSpan;
    m_frames = 0;
}

void CHold::Keep(const SampleBlock& block) {
    m_newest = block;
    ++m_frames;
}

const SampleBlock* CHold::Release() {
    m_held = false;
    return m_frames > 0 ? &m_newest : nullptr;
}
