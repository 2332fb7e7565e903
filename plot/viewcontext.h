#pragma once
// Where the spectrum and the scope draw: a memory context of their own over
// the target's bitmap, with its logical origin at the view's top-left corner
// and clipped to the view and to whatever clips the target. A view thus
// draws straight into the window's picture, in its own coordinates and from
// a fresh context's state (stock pen and brush, default colours, the
// position at the origin), and nothing it draws reaches beyond its
// rectangle or beyond the part of the window being painted. There is no
// view-sized bitmap to fill and copy: the target is itself off screen.
// Pens selected through it are put back before they are deleted, so that
// no object the drawing made is left selected anywhere.
#include "gdi/dc.h"

class CViewContext {
public:
    CViewContext(CDC* target, const CRect& view);
    CViewContext(const CViewContext&) = delete;
    CViewContext& operator=(const CViewContext&) = delete;
    ~CViewContext() { Release(); }

    CDC& DC() { return m_dc; }
    // Selects a pen; the context's own pen is remembered the first time.
    void UsePen(CPen* pen);
    // Puts the context's own pen and bitmap back and deletes the context.
    // Called by the destructor if not called before.
    void Release();

private:
    CDC m_dc;
    CBitmap* m_pOldBitmap = nullptr;
    CPen* m_pOldPen = nullptr;
    bool m_released = false;
};
