#pragma once
// Where a view composes its picture before copying it to the window in one
// piece. CScratchBitmap is the lasting part, kept by the view from one
// drawing to the next: a memory context holding a bitmap compatible with the
// target, made anew only when the view's size changes. A view covers its
// whole scratch on every drawing, so what an earlier drawing left there never
// shows, and a paint neither allocates nor clears a view-sized bitmap.
// CScratchSurface is one drawing on it: the pens the drawing selects are
// replaced by the context's own pen before they are deleted, so that no
// object the drawing made is left selected anywhere.
#include "gdi/dc.h"

class CScratchBitmap {
public:
    CScratchBitmap() = default;
    CScratchBitmap(const CScratchBitmap&) = delete;
    CScratchBitmap& operator=(const CScratchBitmap&) = delete;
    ~CScratchBitmap() { Release(); }

    // The context, holding a width x height bitmap (0 x 0 for sizes below 1)
    // compatible with target; the bitmap keeps its pixels while the size
    // stays the same.
    CDC& Prepare(CDC* target, int width, int height);
    // Puts the context's own bitmap back and deletes the bitmap and context.
    void Release();
    // The bitmap as the last drawing left it; for tests.
    const CBitmap& Bitmap() const { return m_bitmap; }

private:
    CBitmap m_bitmap;
    CDC m_dc;
    CBitmap* m_pOldBitmap = nullptr;
};

class CScratchSurface {
public:
    CScratchSurface(CScratchBitmap& scratch, CDC* target, int width, int height)
        : m_dc(scratch.Prepare(target, width, height)) {}
    CScratchSurface(const CScratchSurface&) = delete;
    CScratchSurface& operator=(const CScratchSurface&) = delete;
    ~CScratchSurface() { Release(); }

    CDC& DC() { return m_dc; }
    // Selects a pen; the context's own pen is remembered the first time.
    void UsePen(CPen* pen);
    // Puts the context's own pen back. Called by the destructor if not
    // called before.
    void Release();

private:
    CDC& m_dc;
    CPen* m_pOldPen = nullptr;
    bool m_released = false;
};
