#include "plot/scratch.h"

CScratchSurface::CScratchSurface(CDC* target, int width, int height) {
    m_bitmap.CreateCompatibleBitmap(target, width, height);
    m_dc.CreateCompatibleDC(target);
    m_pOldBitmap = m_dc.SelectObject(&m_bitmap);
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
    if (m_pOldBitmap != nullptr)
        m_dc.SelectObject(m_pOldBitmap);
    if (m_bitmap.IsCreated())
        m_bitmap.DeleteObject();
    if (m_dc.IsCreated())
        m_dc.DeleteDC();
}
