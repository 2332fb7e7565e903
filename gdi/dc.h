#pragma once
// A drawing context over a bitmap. A memory context starts with a 1 x 1
// stock bitmap, a black stock pen and a white stock brush selected, black
// text on a white opaque background in the default font size, and the
// current position at (0, 0).
// Every operation clips to the selected bitmap: no coordinate, however
// extreme, reads or writes outside a buffer. A context may further be
// clipped to a set of rectangles, as a window's paint context is clipped to
// the part of the window that needs painting, and may place its logical
// origin anywhere on the bitmap (SetViewportOrg); both start unset.
#include "gdi/bitmap.h"
#include "gdi/font.h"
#include "gdi/pen.h"
#include "gdi/types.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CDC {
public:
    CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    ~CDC();

    // Makes this a memory context compatible with dc (which may be null).
    bool CreateCompatibleDC(CDC* dc);
    // Releases the memory context; the caller has put its own objects back.
    bool DeleteDC();
    bool IsCreated() const { return m_created; }

    // Install an object and return the one it replaces (never null for a
    // created context). A bitmap that is not created is refused (null).
    CBitmap* SelectObject(CBitmap* bitmap);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CBitmap* GetCurrentBitmap() const { return m_bitmap; }
    CPen* GetCurrentPen() const { return m_pen; }
    CBrush* GetCurrentBrush() const { return m_brush; }
    CPoint GetCurrentPosition() const { return m_pos; }

    CPoint MoveTo(int x, int y);
    // Draws from the current position towards (x, y) with the selected pen,
    // the end point itself excluded, and makes (x, y) the current position.
    bool LineTo(int x, int y);
    // Sets the pixels left .. right-1, top .. bottom-1.
    void FillRect(const CRect* rect, CBrush* brush);
    // Sets the one-pixel border of the same pixel block.
    void FrameRect(const CRect* rect, CBrush* brush);
    // Outline with the pen, inside filled with the brush, within
    // left .. right-1, top .. bottom-1; a 2 x 2 box gives a 2 x 2 dot in the
    // pen's colour.
    bool Ellipse(int left, int top, int right, int bottom);

    COLORREF SetTextColor(COLORREF colour);
    COLORREF SetBkColor(COLORREF colour);
    // The size of the context's font in pixels (DEFAULT_FONT_PIXELS unless
    // set); returns the previous size. A size below 1 loads no font.
    int SetFontPixelSize(int pixels);
    // Text in the context's font (a bold sans), top-left corner at (x, y),
    // standing on an opaque box of the background colour.
    // False when no font could be loaded; the box is drawn all the same.
    bool TextOut(int x, int y, std::string_view text);
    // Width and height of the box that TextOut would draw for text.
    CSize GetTextExtent(std::string_view text) const;

    // Copies w x h pixels from (sx, sy) of src to (x, y) of this context.
    // Only SRCCOPY is supported. Parts outside either bitmap are skipped.
    // Source and target may share pixels (the same bitmap, or parts of one
    // buffer): the copy is then as if through a scratch buffer, clipped or not.
    bool BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, std::uint32_t rop);

    // COLORREF of a pixel, or 0xFFFFFFFF (CLR_INVALID) outside the bitmap
    // or the clip.
    COLORREF GetPixel(int x, int y) const;

    // Logical (0, 0) lies at device pixel (x, y) of the bitmap: every
    // position given to the context is moved by it (a sum beyond int's
    // range stops at its end). Returns the previous origin.
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const { return m_origin; }
    // Drawing reaches only these device rectangles of the bitmap; an empty
    // list lets nothing through. Overlapping rectangles are allowed.
    void SelectClipRects(std::vector<CRect> rects);
    // Narrows the clip (or the whole bitmap, when unclipped) to a
    // rectangle given in logical coordinates.
    void IntersectClipRect(int left, int top, int right, int bottom);
    // Drawing reaches the whole bitmap again.
    void RemoveClip();
    // The clip's device rectangles, or null when the context is unclipped.
    const std::vector<CRect>* GetClipRects() const { return m_clipped ? &m_clip : nullptr; }

private:
    // Calls draw(bitmap, left, top) for each part of the selected bitmap
    // that drawing may reach, with the device position of the part's
    // top-left pixel.
    template <class Draw> void ForEachPart(Draw draw);

    CBitmap m_stockBitmap;
    CPen m_stockPen;
    CBrush m_stockBrush;
    CBitmap* m_bitmap;
    CPen* m_pen;
    CBrush* m_brush;
    CPoint m_pos;
    COLORREF m_textColour = RGB(0, 0, 0);
    COLORREF m_bkColour = RGB(255, 255, 255);
    int m_fontPixels = DEFAULT_FONT_PIXELS;
    CPoint m_origin;
    std::vector<CRect> m_clip;
    bool m_clipped = false;
    bool m_created = false;
};

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// A context that draws straight onto a bitmap the caller owns, as a window's
// paint context draws onto the window's backing image.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CBitmap& target);
    ~CPaintDC();

private:
    CBitmap* m_pOldBitmap;
};

// A stand-alone width x height context with its own bitmap: a drawing target
// that belongs to no window.
class CSurfaceDC : public CDC {
public:
    CSurfaceDC(int width, int height);
    ~CSurfaceDC();
    CBitmap& Bitmap() { return m_surface; }

private:
    CBitmap m_surface;
    CBitmap* m_pOldBitmap;
};
