#pragma once
// An off-screen surface that lives for one drawing: a bitmap compatible with
// the target context, and a memory context holding it. The context's own pen
// and bitmap are put back before the two are released, so that no object
// the drawing made is left selected anywhere.
#include "gdi/dc.h"

class CScratchSurface {
public:
    CScratchSurface(CDC* target, int width, int height);
    CScratchSurface(const CScratchSurface&) = delete;
    CScratchSurface& operator=(const CScratchSurface&) = delete;
    ~CScratchSurface() { Release(); }

    CDC& DC() { return m_dc; }
    // Selects a pen; the context's own pen is remembered the first time.
    void UsePen(CPen* pen);
    // Puts the context's own pen and bitmap back, then deletes the bitmap
    // and the context. Called by the destructor if not called before.
    void Release();

private:
    CBitmap m_bitmap;
    CDC m_dc;
    CBitmap* m_pOldBitmap = nullptr;
    CPen* m_pOldPen = nullptr;
    bool m_released = false;
};
