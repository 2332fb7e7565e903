#include "plot/textplaces.h"

#include "gdi/dc.h"

#include <algorithm>

bool BoxesOverlap(const CRect& a, const CRect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

CTextPlaces::CTextPlaces(const CDC& dc, const CRect& view, const CRect& covered)
    : m_dc(dc), m_view(view), m_covered(covered), m_blank(dc.GetTextExtent(" ").cx) {}

CRect CTextPlaces::Box(CPoint at, const std::string& text) const {
    const CSize size = m_dc.GetTextExtent(text);
    return CRect{at.x, at.y, at.x + size.cx, at.y + size.cy};
}

bool CTextPlaces::IsFree(const CRect& box) const {
    const bool inside = box.left >= m_view.left && box.top >= m_view.top &&
                        box.right <= m_view.right && box.bottom <= m_view.bottom;
    if (!inside || BoxesOverlap(box, m_covered))
        return false;
    // Texts side by side with no blank between them read as one, and rows
    // with no pixel between them as one block.
    const CRect spaced{box.left - m_blank, box.top - 1, box.right + m_blank, box.bottom + 1};
    return std::none_of(m_texts.begin(), m_texts.end(), [&spaced](const SpectrumText& kept) {
        return BoxesOverlap(spaced, kept.box);
    });
}

void CTextPlaces::Fix(SpectrumTextKind kind, CPoint at, std::string text) {
    const CRect box = Box(at, text);
    Keep(kind, box, std::move(text));
}

bool CTextPlaces::Claim(SpectrumTextKind kind, const std::vector<CPoint>& places,
                        std::string text) {
    for (const CPoint& at : places) {
        const CRect box = Box(at, text);
        if (IsFree(box)) {
            Keep(kind, box, std::move(text));
            return true;
        }
    }
    return false;
}

void CTextPlaces::Keep(SpectrumTextKind kind, const CRect& box, std::string text) {
    m_texts.push_back({kind, std::move(text), box});
}
