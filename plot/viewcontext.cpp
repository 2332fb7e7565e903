#include "plot/viewcontext.h"

CViewContext::CViewContext(CDC* target, const CRect& view) {
    m_dc.CreateCompatibleDC(target);
    CBitmap* bitmap = target != nullptr ? target->GetCurrentBitmap() : nullptr;
    m_pOldBitmap = bitmap != nullptr ? m_dc.SelectObject(bitmap) : nullptr;
    if (m_pOldBitmap == nullptr) {
        // No picture to draw into: let nothing through.
        m_dc.SelectClipRects({});
        return;
    }
    const CPoint origin = target->GetViewportOrg();
    if (const std::vector<CRect>* clip = target->GetClipRects())
        m_dc.SelectClipRects(*clip);
    // The target's clip is in device pixels; the view's rectangle in the
    // target's logical ones.
    m_dc.SetViewportOrg(origin.x + view.left, origin.y + view.top);
    m_dc.IntersectClipRect(0, 0, view.Width(), view.Height());
}

void CViewContext::UsePen(CPen* pen) {
    CPen* previous = m_dc.SelectObject(pen);
    if (m_pOldPen == nullptr)
        m_pOldPen = previous;
}

void CViewContext::Release() {
    if (m_released)
        return;
    m_released = true;
    if (m_pOldPen != nullptr)
        m_dc.SelectObject(m_pOldPen);
    if (m_pOldBitmap != nullptr)
        m_dc.SelectObject(m_pOldBitmap);
    m_dc.DeleteDC();
}
