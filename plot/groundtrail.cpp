#include "plot/groundtrail.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Lines no wider than this are kept column by column: the trace's short
// steep segments. Wider ones (the grid's base line) are kept as boxes.
constexpr std::int64_t kNarrowLine = 8;
// Columns whose rows are put back with one fill.
constexpr int kColumnGroup = 8;

int Clamp(std::int64_t v, int lo, int hi) {
    return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi));
}

} // namespace

CGroundTrail::Target CGroundTrail::TargetOf(CDC& dc, const CRect& view, bool* reachesWholeView) {
    Target target;
    const CBitmap* bitmap = dc.GetCurrentBitmap();
    if (bitmap != nullptr) {
        target.bits = bitmap->Bits();
        target.stride = bitmap->Stride();
        target.width = bitmap->Width();
        target.height = bitmap->Height();
    }
    const CPoint origin = dc.GetViewportOrg();
    const std::int64_t left = std::int64_t{view.left} + origin.x;
    const std::int64_t top = std::int64_t{view.top} + origin.y;
    target.view = CRect{Clamp(left, INT_MIN, INT_MAX), Clamp(top, INT_MIN, INT_MAX),
                        Clamp(left + view.Width(), INT_MIN, INT_MAX),
                        Clamp(top + view.Height(), INT_MIN, INT_MAX)};
    // The part of the view on the bitmap must lie inside one clip rectangle.
    const CRect onBitmap{std::max(target.view.left, 0), std::max(target.view.top, 0),
                         std::min(target.view.right, target.width),
                         std::min(target.view.bottom, target.height)};
    bool whole = true;
    if (const std::vector<CRect>* clip = dc.GetClipRects()) {
        whole = std::any_of(clip->begin(), clip->end(), [&](const CRect& r) {
            return r.left <= onBitmap.left && r.top <= onBitmap.top && r.right >= onBitmap.right &&
                   r.bottom >= onBitmap.bottom;
        });
    }
    *reachesWholeView = whole;
    return target;
}

bool CGroundTrail::MayRestore(const Target& target, bool reachesWholeView) const {
    return m_usable && reachesWholeView && target.bits != nullptr && target == m_target;
}

void CGroundTrail::Restore(CDC& dc, CBrush* ground) const {
    for (const CRect& box : m_boxes)
        dc.FillRect(&box, ground);
    for (int x = 0; x < m_width; x += kColumnGroup) {
        const int end = std::min(x + kColumnGroup, m_width);
        int top = INT_MAX;
        int bottom = INT_MIN;
        for (int c = x; c < end; ++c) {
            if (m_top[c] < m_bottom[c]) {
                top = std::min(top, m_top[c]);
                bottom = std::max(bottom, m_bottom[c]);
            }
        }
        if (top < bottom) {
            const CRect group{x, top, end, bottom};
            dc.FillRect(&group, ground);
        }
    }
}

void CGroundTrail::Begin(const Target& target, int viewWidth, int viewHeight, bool usable) {
    m_target = target;
    m_usable = usable;
    m_width = std::max(viewWidth, 0);
    m_height = std::max(viewHeight, 0);
    m_top.assign(m_width, INT_MAX);
    m_bottom.assign(m_width, INT_MIN);
    m_boxes.clear();
}

void CGroundTrail::AddLine(int x0, int y0, int x1, int y1, int width) {
    const std::int64_t w = std::max(width, 1);
    const std::int64_t left = std::min(x0, x1);
    const std::int64_t right = std::int64_t{std::max(x0, x1)} + w;
    const std::int64_t top = std::min(y0, y1);
    const std::int64_t bottom = std::int64_t{std::max(y0, y1)} + w;
    if (right - left > kNarrowLine) {
        AddBox(CRect{Clamp(left, INT_MIN, INT_MAX), Clamp(top, INT_MIN, INT_MAX),
                     Clamp(right, INT_MIN, INT_MAX), Clamp(bottom, INT_MIN, INT_MAX)});
        return;
    }
    const int rowTop = Clamp(top, 0, m_height);
    const int rowBottom = Clamp(bottom, 0, m_height);
    if (rowTop >= rowBottom)
        return;
    for (int c = Clamp(left, 0, m_width), end = Clamp(right, 0, m_width); c < end; ++c) {
        m_top[c] = std::min(m_top[c], rowTop);
        m_bottom[c] = std::max(m_bottom[c], rowBottom);
    }
}

void CGroundTrail::AddBox(const CRect& box) {
    const CRect inside{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, m_width),
                       std::min(box.bottom, m_height)};
    if (inside.left < inside.right && inside.top < inside.bottom)
        m_boxes.push_back(inside);
}
