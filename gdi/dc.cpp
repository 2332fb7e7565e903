#include "gdi/dc.h"

#include "gdi/blit.h"
#include "gdi/ellipse.h"
#include "gdi/fill.h"
#include "gdi/font.h"
#include "gdi/line.h"
#include "gdi/text.h"

namespace {

constexpr COLORREF kDefaultTextColour = RGB(0, 0, 0);
constexpr COLORREF kDefaultBkColour = RGB(255, 255, 255);

} // namespace

CDC::CDC() : m_bitmap(&m_stockBitmap), m_pen(&m_stockPen), m_brush(&m_stockBrush) {}

CDC::~CDC() = default;

bool CDC::CreateCompatibleDC(CDC* /*dc*/) {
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
    m_bitmap = &m_stockBitmap;
    m_pen = &m_stockPen;
    m_brush = &m_stockBrush;
    m_pos = CPoint{};
    m_textColour = kDefaultTextColour;
    m_bkColour = kDefaultBkColour;
    m_fontPixels = DEFAULT_FONT_PIXELS;
    m_created = true;
    return true;
}

bool CDC::DeleteDC() {
    if (!m_created) {
        return false;
    }
    m_bitmap = &m_stockBitmap;
    m_pen = &m_stockPen;
    m_brush = &m_stockBrush;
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
    const CPoint previous = m_pos;
    m_pos = CPoint{x, y};
    return previous;
}

bool CDC::LineTo(int x, int y) {
    if (!m_created) {
        return false;
    }
    const CPoint to{x, y};
    DrawLine(*m_bitmap, m_pos, to, m_pen->GetPixel(), m_pen->GetWidth());
    m_pos = to;
    return true;
}

void CDC::FillRect(const CRect* rect, CBrush* brush) {
    if (!m_created || rect == nullptr || brush == nullptr || !brush->IsCreated()) {
        return;
    }
    FillBlock(*m_bitmap, rect->left, rect->top, rect->right, rect->bottom, brush->GetPixel());
}

void CDC::FrameRect(const CRect* rect, CBrush* brush) {
    if (!m_created || rect == nullptr || brush == nullptr || !brush->IsCreated()) {
        return;
    }
    FrameBlock(*m_bitmap, rect->left, rect->top, rect->right, rect->bottom, brush->GetPixel());
}

bool CDC::Ellipse(int left, int top, int right, int bottom) {
    if (!m_created) {
        return false;
    }
    DrawEllipse(*m_bitmap, CRect{left, top, right, bottom}, m_pen->GetPixel(), m_brush->GetPixel());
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
    m_fontPixels = pixels;
    return previous;
}

bool CDC::TextOut(int x, int y, std::string_view text) {
    if (!m_created) {
        return false;
    }
    return DrawText(*m_bitmap, CGlyphFace::Default(m_fontPixels), x, y, text, ToPixel(m_textColour),
                    ToPixel(m_bkColour));
}

CSize CDC::GetTextExtent(std::string_view text) const {
    return MeasureText(CGlyphFace::Default(m_fontPixels), text);
}

bool CDC::BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, std::uint32_t rop) {
    if (!m_created || src == nullptr || !src->m_created || rop != SRCCOPY) {
        return false;
    }
    CopyBlock(*m_bitmap, x, y, w, h, *src->m_bitmap, sx, sy);
    return true;
}

COLORREF CDC::GetPixel(int x, int y) const {
    if (!m_created || x < 0 || y < 0 || x >= m_bitmap->Width() || y >= m_bitmap->Height()) {
        return CLR_INVALID;
    }
    const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_bitmap->Width()) +
                    static_cast<std::size_t>(x);
    return FromPixel(m_bitmap->Bits()[at]);
}

CPaintDC::CPaintDC(CBitmap& target) : m_pOldBitmap(nullptr) {
    CreateCompatibleDC(nullptr);
    m_pOldBitmap = SelectObject(&target);
}

CPaintDC::~CPaintDC() {
    if (m_pOldBitmap != nullptr) {
        SelectObject(m_pOldBitmap);
    }
    DeleteDC();
}

CSurfaceDC::CSurfaceDC(int width, int height) : m_pOldBitmap(nullptr) {
    m_surface.CreateCompatibleBitmap(this, width, height);
    CreateCompatibleDC(nullptr);
    m_pOldBitmap = SelectObject(&m_surface);
}

CSurfaceDC::~CSurfaceDC() {
    if (m_pOldBitmap != nullptr) {
        SelectObject(m_pOldBitmap);
    }
    DeleteDC();
}
