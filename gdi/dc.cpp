/*
 * Implements the drawing context. Each call moves its logical positions by the viewport origin
 * into device pixels, then hands the work to the fill, line, ellipse, text and copy routines once
 * for each reachable part of the selected bitmap. ForEachPart is the hub: unclipped, it passes the
 * whole bitmap; clipped, it passes a borrowed view of each clip rectangle with that view's device
 * corner, so a routine only subtracts the corner and clips to the view. The selected and stock
 * objects, colours, font size, origin and clip are all state of the context. CreateCompatibleDC
 * must run before any drawing, and the paint and surface subclasses pair it with DeleteDC around
 * selecting their bitmap.
 */
#include "gdi/dc.h"

#include "gdi/blit.h"
#include "gdi/ellipse.h"
#include "gdi/fill.h"
#include "gdi/font.h"
#include "gdi/line.h"
#include "gdi/text.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <utility>

namespace {

// These match the member initialisers, so a context made again after DeleteDC starts as a new one
// does.
constexpr COLORREF kDefaultTextColour = RGB(0, 0, 0);
constexpr COLORREF kDefaultBkColour = RGB(255, 255, 255);

// v + d, held to int's range.
int Shift(int v, std::int64_t d) {
    // The sum is taken in 64 bits before clamping, so Shift(INT_MAX, 1) gives INT_MAX instead of
    // wrapping to INT_MIN.
    return static_cast<int>(std::clamp<std::int64_t>(v + d, INT_MIN, INT_MAX));
}

CPoint Shift(CPoint p, std::int64_t dx, std::int64_t dy) {
    return CPoint{Shift(p.x, dx), Shift(p.y, dy)};
}

CRect Intersect(const CRect& a, const CRect& b) {
    // When a and b are disjoint the result is inverted, and IsEmpty reports it as empty.
    return CRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const CRect& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// Whether the pixels of a and b may lie in one buffer: their address ranges
// meet, as those of two parts of one window image do.
bool SharePixels(const CBitmap& a, const CBitmap& b) {
    // An empty bitmap has no pixels to share, and this check also keeps Height() - 1 from wrapping
    // as a size_t in end.
    if (a.Width() < 1 || a.Height() < 1 || b.Width() < 1 || b.Height() < 1) {
        return false;
    }
    // One past the last pixel of the last row; padding after that row is not counted. For example,
    // a 4 x 3 bitmap at stride 10 ends 24 pixels after Bits().
    auto end = [](const CBitmap& m) {
        return m.Bits() +
               (static_cast<std::size_t>(m.Height() - 1) * static_cast<std::size_t>(m.Stride()) +
                static_cast<std::size_t>(m.Width()));
    };
    // std::less gives a total order even for pointers into unrelated buffers, where the built-in <
    // is unspecified. Two half-open ranges meet when each one starts before the other ends.
    const std::less<const Pixel*> before;
    return before(a.Bits(), end(b)) && before(b.Bits(), end(a));
}

} // namespace

template <class Draw> void CDC::ForEachPart(Draw draw) {
    if (!m_clipped) {
        // Unclipped, the device corner is (0, 0), so the routines receive device coordinates
        // unchanged.
        draw(*m_bitmap, std::int64_t{0}, std::int64_t{0});
        return;
    }
    // Overlapping rectangles draw their shared pixels twice, and an empty list draws nothing.
    for (const CRect& rect : m_clip) {
        // The part starts at the rectangle's corner, moved into the bitmap.
        CBitmap part;
        // AttachPart refuses a rectangle that misses the bitmap, so such a rectangle is skipped.
        // For example, rect (-5, 10, 20, 30) gives a view whose corner is device (0, 10).
        if (part.AttachPart(*m_bitmap, rect)) {
            draw(part, std::int64_t{std::max(rect.left, 0)}, std::int64_t{std::max(rect.top, 0)});
        }
    }
}

// The stock objects stay empty until CreateCompatibleDC makes them, and the drawing calls check
// m_created before using these pointers.
CDC::CDC() : m_bitmap(&m_stockBitmap), m_pen(&m_stockPen), m_brush(&m_stockBrush) {}

CDC::~CDC() = default;

bool CDC::CreateCompatibleDC(CDC* /*dc*/) {
    // A second call without DeleteDC in between fails and leaves the state untouched.
    if (m_created) {
        return false;
    }
    // Stock objects outlive DeleteDC, as the system's own do.
    if (!m_stockBitmap.IsCreated()) {
        m_stockBitmap.CreateCompatibleBitmap(nullptr, 1, 1);
    }
    if (!m_stockPen.IsCreated()) {
        m_stockPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    }
    if (!m_stockBrush.IsCreated()) {
        m_stockBrush.CreateSolidBrush(RGB(255, 255, 255));
    }
    // Every setting returns to its default, whether the context is new or was deleted and is being
    // made again.
    m_bitmap = &m_stockBitmap;
    m_pen = &m_stockPen;
    m_brush = &m_stockBrush;
    m_pos = CPoint{};
    m_textColour = kDefaultTextColour;
    m_bkColour = kDefaultBkColour;
    m_fontPixels = DEFAULT_FONT_PIXELS;
    m_origin = CPoint{};
    RemoveClip();
    m_created = true;
    return true;
}

bool CDC::DeleteDC() {
    if (!m_created) {
        return false;
    }
    // Reselecting the stock objects leaves no pointer to a caller's object, which may be destroyed
    // next. The position, colours and font size are kept until the next CreateCompatibleDC resets
    // them.
    m_bitmap = &m_stockBitmap;
    m_pen = &m_stockPen;
    m_brush = &m_stockBrush;
    m_origin = CPoint{};
    RemoveClip();
    m_created = false;
    return true;
}

// Objects that hold nothing (never created, or deleted) are refused, as the
// system refuses a released handle; the context keeps what it had.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (!m_created || bitmap == nullptr || !bitmap->IsCreated()) {
        return nullptr;
    }
    CBitmap* previous = m_bitmap;
    m_bitmap = bitmap;
    return previous;
}

CPen* CDC::SelectObject(CPen* pen) {
    if (!m_created || pen == nullptr || !pen->IsCreated()) {
        return nullptr;
    }
    CPen* previous = m_pen;
    m_pen = pen;
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!m_created || brush == nullptr || !brush->IsCreated()) {
        return nullptr;
    }
    CBrush* previous = m_brush;
    m_brush = brush;
    return previous;
}

CPoint CDC::MoveTo(int x, int y) {
    // This works on a context that is not created, unlike the drawing calls. It stores the logical
    // position, not the device one.
    const CPoint previous = m_pos;
    m_pos = CPoint{x, y};
    return previous;
}

bool CDC::LineTo(int x, int y) {
    if (!m_created) {
        return false;
    }
    // Moved to device pixels once, so that every part draws the same line:
    // within a part the positions are 64-bit and never stop at int's ends.
    const CPoint from = Shift(m_pos, m_origin.x, m_origin.y);
    const CPoint to = Shift(CPoint{x, y}, m_origin.x, m_origin.y);
    // For example, with origin (5, 0), a line from logical (10, 10) drawn into a part whose corner
    // is (100, 0) starts at part position (-85, 10), and the line routine clips it there.
    ForEachPart([&](CBitmap& part, std::int64_t left, std::int64_t top) {
        DrawLine(part, from.x - left, from.y - top, to.x - left, to.y - top, m_pen->GetPixel(),
                 m_pen->GetWidth());
    });
    // The logical end is stored, so the next LineTo starts from it under whatever origin is set at
    // that time.
    m_pos = CPoint{x, y};
    return true;
}

void CDC::FillRect(const CRect* rect, CBrush* brush) {
    if (!m_created || rect == nullptr || brush == nullptr || !brush->IsCreated()) {
        return;
    }
    // FillRect uses the brush passed in, not the selected one. The edges stay 64-bit and are not
    // clamped, so an edge near INT_MAX keeps its exact place after the origin is added, and
    // FillBlock then cuts it to the part.
    const std::int64_t dx = m_origin.x;
    const std::int64_t dy = m_origin.y;
    ForEachPart([&](CBitmap& part, std::int64_t left, std::int64_t top) {
        FillBlock(part, rect->left + dx - left, rect->top + dy - top, rect->right + dx - left,
                  rect->bottom + dy - top, brush->GetPixel());
    });
}

void CDC::FrameRect(const CRect* rect, CBrush* brush) {
    if (!m_created || rect == nullptr || brush == nullptr || !brush->IsCreated()) {
        return;
    }
    const std::int64_t dx = m_origin.x;
    const std::int64_t dy = m_origin.y;
    // Because the frame is drawn per part, a clip rectangle that cuts the block shows only the
    // border pieces inside it; the cut edge gets no border line.
    ForEachPart([&](CBitmap& part, std::int64_t left, std::int64_t top) {
        FrameBlock(part, rect->left + dx - left, rect->top + dy - top, rect->right + dx - left,
                   rect->bottom + dy - top, brush->GetPixel());
    });
}

bool CDC::Ellipse(int left, int top, int right, int bottom) {
    if (!m_created) {
        return false;
    }
    // Unlike FillRect, the edges are clamped to int before the 64-bit subtraction for each part.
    const CRect box{Shift(left, m_origin.x), Shift(top, m_origin.y), Shift(right, m_origin.x),
                    Shift(bottom, m_origin.y)};
    ForEachPart([&](CBitmap& part, std::int64_t x, std::int64_t y) {
        // The selected pen draws the outline and the selected brush the inside; the pen's width
        // plays no part here.
        DrawEllipse(part, box.left - x, box.top - y, box.right - x, box.bottom - y,
                    m_pen->GetPixel(), m_brush->GetPixel());
    });
    return true;
}

COLORREF CDC::SetTextColor(COLORREF colour) {
    const COLORREF previous = m_textColour;
    m_textColour = colour;
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF colour) {
    const COLORREF previous = m_bkColour;
    m_bkColour = colour;
    return previous;
}

int CDC::SetFontPixelSize(int pixels) {
    const int previous = m_fontPixels;
    // The size is not checked here. A size below 1 is stored and only shows up as a null face when
    // text is drawn or measured.
    m_fontPixels = pixels;
    return previous;
}

bool CDC::TextOut(int x, int y, std::string_view text) {
    if (!m_created) {
        return false;
    }
    // The face is shared by every context that asks for the same size, and it may be null.
    // DrawText is still called, so the background box is drawn.
    CGlyphFace* face = CGlyphFace::Default(m_fontPixels);
    const CPoint at = Shift(CPoint{x, y}, m_origin.x, m_origin.y);
    ForEachPart([&](CBitmap& part, std::int64_t left, std::int64_t top) {
        DrawText(part, face, at.x - left, at.y - top, text, ToPixel(m_textColour),
                 ToPixel(m_bkColour));
    });
    return face != nullptr;
}

CSize CDC::GetTextExtent(std::string_view text) const {
    // This uses the same face TextOut would use; neither the origin nor the clip affects the
    // result.
    return MeasureText(CGlyphFace::Default(m_fontPixels), text);
}

bool CDC::BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, std::uint32_t rop) {
    // Any other raster operation is refused before anything is drawn.
    if (!m_created || src == nullptr || !src->m_created || rop != SRCCOPY) {
        return false;
    }
    // The source is read through its own origin; its clip does not apply.
    int fromX = Shift(sx, src->m_origin.x);
    int fromY = Shift(sy, src->m_origin.y);
    const CBitmap* source = src->m_bitmap;
    // Where the block lands, relative to (x, y), and its size.
    std::int64_t atX = 0;
    std::int64_t atY = 0;
    int width = w;
    int height = h;
    CBitmap scratch;
    // With no clip or with a single rectangle there is one CopyBlock, and its own row order
    // handles the overlap. Only several parts over a shared buffer need the scratch copy.
    if (m_clipped && m_clip.size() > 1 && SharePixels(*source, *m_bitmap)) {
        // Copied part by part within one buffer, a later part would read
        // pixels that an earlier one has already written: the block, cut to
        // the source, is read into a scratch bitmap first.
        const std::int64_t left = std::max(fromX, 0);
        const std::int64_t top = std::max(fromY, 0);
        const std::int64_t right = std::min<std::int64_t>(std::int64_t{fromX} + w, source->Width());
        const std::int64_t bottom =
            std::min<std::int64_t>(std::int64_t{fromY} + h, source->Height());
        // A block wholly outside the source copies nothing, and that counts as success.
        if (left >= right || top >= bottom) {
            return true;
        }
        width = static_cast<int>(right - left);
        height = static_cast<int>(bottom - top);
        // The scratch is sized to the cut block, not to w x h.
        if (!scratch.CreateCompatibleBitmap(this, width, height)) {
            return false;
        }
        CopyBlock(scratch, 0, 0, width, height, *source, static_cast<int>(left),
                  static_cast<int>(top));
        // The scratch holds only the part of the block inside the source, so it lands offset by
        // whatever was cut off. For example, fromX -3, w 10 and a source 100 wide give left 0,
        // right 7, width 7 and atX 3: column 3 of the block is column 0 of the scratch.
        atX = left - fromX;
        atY = top - fromY;
        fromX = 0;
        fromY = 0;
        source = &scratch;
    }
    // A block that starts beyond int's range lies beyond the part either
    // way, so the sum may stop at int's ends.
    ForEachPart([&](CBitmap& part, std::int64_t left, std::int64_t top) {
        CopyBlock(part, Shift(x, atX + m_origin.x - left), Shift(y, atY + m_origin.y - top), width,
                  height, *source, fromX, fromY);
    });
    return true;
}

COLORREF CDC::GetPixel(int x, int y) const {
    if (!m_created) {
        return CLR_INVALID;
    }
    const CPoint at = Shift(CPoint{x, y}, m_origin.x, m_origin.y);
    // Clip rectangles are in device pixels, so the test uses the moved position.
    const bool inClip = !m_clipped || std::any_of(m_clip.begin(), m_clip.end(),
                                                  [&](const CRect& r) { return r.PtInRect(at); });
    if (!inClip || at.x < 0 || at.y < 0 || at.x >= m_bitmap->Width() ||
        at.y >= m_bitmap->Height()) {
        return CLR_INVALID;
    }
    // The index goes through the stride because a borrowed bitmap's rows may be padded; size_t
    // keeps y times stride from overflowing int.
    const auto index =
        static_cast<std::size_t>(at.y) * static_cast<std::size_t>(m_bitmap->Stride()) +
        static_cast<std::size_t>(at.x);
    return FromPixel(m_bitmap->Bits()[index]);
}

CPoint CDC::SetViewportOrg(int x, int y) {
    // Only positions given later are moved. The clip stays in device pixels and does not follow
    // the origin.
    const CPoint previous = m_origin;
    m_origin = CPoint{x, y};
    return previous;
}

void CDC::SelectClipRects(std::vector<CRect> rects) {
    // Rectangles are kept as given, even where they reach beyond the bitmap; ForEachPart cuts each
    // one to the bitmap when drawing.
    m_clip = std::move(rects);
    m_clipped = true;
}

void CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    const CRect device{Shift(left, m_origin.x), Shift(top, m_origin.y), Shift(right, m_origin.x),
                       Shift(bottom, m_origin.y)};
    if (!m_clipped) {
        // Unclipped means the whole bitmap, so the result is the rectangle itself.
        SelectClipRects({device});
        return;
    }
    // Each rectangle is narrowed and empty results are dropped. The context stays clipped even if
    // none remain, and then nothing is drawn. For example, clip {(0,0,100,100), (200,0,300,100)}
    // narrowed by (50,0,250,50) gives {(50,0,100,50), (200,0,250,50)}.
    std::vector<CRect> narrowed;
    for (const CRect& rect : m_clip) {
        const CRect both = Intersect(rect, device);
        if (!IsEmpty(both)) {
            narrowed.push_back(both);
        }
    }
    m_clip = std::move(narrowed);
}

void CDC::RemoveClip() {
    m_clip.clear();
    m_clipped = false;
}

CPaintDC::CPaintDC(CBitmap& target) : m_pOldBitmap(nullptr) {
    CreateCompatibleDC(nullptr);
    // If target is not created, SelectObject refuses it, m_pOldBitmap stays null, and drawing goes
    // to the 1 x 1 stock bitmap.
    m_pOldBitmap = SelectObject(&target);
}

CPaintDC::~CPaintDC() {
    // The previous bitmap goes back before DeleteDC, as DeleteDC expects its caller to do.
    if (m_pOldBitmap != nullptr) {
        SelectObject(m_pOldBitmap);
    }
    DeleteDC();
}

CSurfaceDC::CSurfaceDC(int width, int height) : m_pOldBitmap(nullptr) {
    // The surface is made before the context is created; the bitmap's header gives its format as
    // always native, whatever dc is.
    m_surface.CreateCompatibleBitmap(this, width, height);
    CreateCompatibleDC(nullptr);
    m_pOldBitmap = SelectObject(&m_surface);
}

CSurfaceDC::~CSurfaceDC() {
    // Putting the old bitmap back means the context no longer points at m_surface when that member
    // is destroyed, which happens before the CDC base is destroyed.
    if (m_pOldBitmap != nullptr) {
        SelectObject(m_pOldBitmap);
    }
    DeleteDC();
}
