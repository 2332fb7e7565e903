#include "plot/scratch.h"

namespace {

int AtLeastZero(int size) {
    return size < 1 ? 0 : size;
}

} // namespace

CDC& CScratchBitmap::Prepare(CDC* target, int width, int height) {
    // The context starts afresh for every drawing (stock pen and brush,
    // default colours, position at the origin), as a new one would; only the
    // bitmap is kept.
    if (m_pOldBitmap != nullptr) {
        m_dc.SelectObject(m_pOldBitmap);
        m_pOldBitmap = nullptr;
    }
    if (m_dc.IsCreated())
        m_dc.DeleteDC();
    m_dc.CreateCompatibleDC(target);
    // Sizes below 1 make a 0 x 0 bitmap, so compare with what would be made.
    const bool sameSize = m_bitmap.IsCreated() && m_bitmap.Width() == AtLeastZero(width) &&
                          m_bitmap.Height() == AtLeastZero(height);
    if (!sameSize) {
        if (m_bitmap.IsCreated())
            m_bitmap.DeleteObject();
        m_bitmap.CreateCompatibleBitmap(target, width, height);
    }
    m_pOldBitmap = m_dc.SelectObject(&m_bitmap);
    return m_dc;
}

void CScratchBitmap::Release() {
    if (m_pOldBitmap != nullptr) {
        m_dc.SelectObject(m_pOldBitmap);
        m_pOldBitmap = nullptr;
    }
    if (m_bitmap.IsCreated())
        m_bitmap.DeleteObject();
    if (m_dc.IsCreated())
        m_dc.DeleteDC();
}

void CScratchSurface::UsePen(CPen* pen) {
    CPen* previous = m_dc.SelectObject(pen);
    if (m_pOldPen == nullptr)
        m_pOldPen = previous;
}

void CScratchSurface::Release() {
    if (m_released)
        return;
    m_released = true;
    if (m_pOldPen != nullptr)
        m_dc.SelectObject(m_pOldPen);
}
