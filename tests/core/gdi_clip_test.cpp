// Every operation at hostile coordinates: nothing may reach a pixel outside
// the bitmap (guard rows above and below it, padding at the end of each row)
// or outside the clip, a source is only read, reading a pixel answers for
// exactly the pixel it names, and nothing may take long. Under the address
// sanitizer any access outside a buffer fails here as well.
#include "gdi_operations.h"
#include "gdi_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

class HostileInts {
public:
    explicit HostileInts(int size) : m_size(size) {}
    int operator()(std::mt19937& random) {
        const int edges[] = {INT_MIN,    INT_MIN + 1, INT_MIN / 2, -m_size - 1, -2,
                             -1,         0,           1,           m_size - 1,  m_size,
                             m_size + 1, INT_MAX / 2, INT_MAX - 1, INT_MAX,     m_size / 2};
        std::uniform_int_distribution<int> pick(0, std::size(edges));
        const auto i = static_cast<std::size_t>(pick(random));
        if (i < std::size(edges)) {
            return edges[i];
        }
        return std::uniform_int_distribution<int>(INT_MIN, INT_MAX)(random);
    }

private:
    int m_size;
};

constexpr int kOperations = 8;

// One operation at six hostile values: 0 a line, 1 a fill, 2 a frame,
// 3 an ellipse, 4 a copy from `other`, 5 a copy within dc, 6 text,
// 7 reading a pixel. For the last, *readAt is the logical point read and the
// colour read is returned; otherwise CLR_INVALID.
COLORREF HostileOperation(CDC& dc, CDC& other, CBrush& brush, int which, std::mt19937& random,
                          HostileInts& next, CPoint* readAt) {
    const int a = next(random), b = next(random), c = next(random), d = next(random);
    const int e = next(random), f = next(random);
    const CRect rect{a, b, c, d};
    switch (which) {
    case 0:
        dc.MoveTo(a, b);
        dc.LineTo(c, d);
        break;
    case 1:
        dc.FillRect(&rect, &brush);
        break;
    case 2:
        dc.FrameRect(&rect, &brush);
        break;
    case 3:
        dc.Ellipse(a, b, c, d);
        break;
    case 4:
        dc.BitBlt(a, b, c, d, &other, e, f, SRCCOPY);
        break;
    case 5:
        dc.BitBlt(a, b, c, d, &dc, e, f, SRCCOPY);
        break;
    case 6:
        dc.TextOut(a, b, "-200k");
        break;
    default:
        *readAt = CPoint{a, b};
        return dc.GetPixel(a, b);
    }
    return CLR_INVALID;
}

// What GetPixel must answer for logical point `at` of a context whose origin
// is `origin` and whose clip is `clip` (null: unclipped) on `canvas`.
COLORREF ExpectedRead(const gditest::Canvas& canvas, CPoint origin, const std::vector<CRect>* clip,
                      CPoint at) {
    const std::int64_t x = std::int64_t{at.x} + origin.x;
    const std::int64_t y = std::int64_t{at.y} + origin.y;
    if (x < 0 || y < 0 || x >= canvas.Width() || y >= canvas.Height()) {
        return CLR_INVALID;
    }
    const CPoint device{static_cast<int>(x), static_cast<int>(y)};
    bool inside = clip == nullptr;
    for (std::size_t i = 0; clip != nullptr && i < clip->size(); ++i) {
        inside = inside || (*clip)[i].PtInRect(device);
    }
    return inside ? FromPixel(canvas.At(device.x, device.y)) : CLR_INVALID;
}

// A canvas of w x h pixels on padded rows, with a guard row of padding above
// and below it in the same buffer: a write just before the first row or just
// after the last lands on padding instead of outside the buffer.
class GuardedCanvas {
public:
    GuardedCanvas(int w, int h) : m_guarded(w, h + 2, w + 3) {
        m_bitmap.AttachPart(*m_guarded.DC().GetCurrentBitmap(), CRect{0, 1, w, h + 1});
        // The guard rows start as padding.
        CBrush padding;
        padding.CreateSolidBrush(FromPixel(gditest::Canvas::kPadding));
        for (const CRect& row : {CRect{0, 0, w, 1}, CRect{0, h + 1, w, h + 2}}) {
            m_guarded.DC().FillRect(&row, &padding);
        }
        m_dc = std::make_unique<CPaintDC>(m_bitmap);
    }
    CDC& DC() { return *m_dc; }
    Pixel At(int x, int y) const { return m_guarded.At(x, y + 1); }
    // Padding, guard rows included, as it started.
    bool GuardsIntact() const {
        if (!m_guarded.PaddingIntact()) {
            return false;
        }
        for (int x = 0; x < m_guarded.Width(); ++x) {
            if (m_guarded.At(x, 0) != gditest::Canvas::kPadding ||
                m_guarded.At(x, m_guarded.Height() - 1) != gditest::Canvas::kPadding) {
                return false;
            }
        }
        return true;
    }

private:
    gditest::Canvas m_guarded;
    CBitmap m_bitmap;
    std::unique_ptr<CPaintDC> m_dc;
};

} // namespace

TEST(GdiClip, HostileCoordinatesNeverLeaveTheBitmap) {
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{64, 3}}) {
        GuardedCanvas canvas(w, h);
        CDC& dc = canvas.DC();
        CSurfaceDC other(5, 9);
        gditest::Clear(other, RGB(9, 8, 7));
        const std::vector<Pixel> otherBefore = gditest::Snapshot(other);
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
        CBrush brush;
        brush.CreateSolidBrush(RGB(2, 2, 2));
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        std::mt19937 random(static_cast<unsigned>(w * 1000 + h));
        HostileInts next(std::max(w, h));
        // Guards the trial itself: hostile values that never draw prove nothing.
        std::array<bool, kOperations> drew{};
        for (int trial = 0; trial < 3000; ++trial) {
            const int which = trial % kOperations;
            std::vector<Pixel> before;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    before.push_back(canvas.At(x, y));
                }
            }

            CPoint readAt;
            const COLORREF read = HostileOperation(dc, other, brush, which, random, next, &readAt);

            ASSERT_TRUE(canvas.GuardsIntact()) << "trial " << trial << ", operation " << which;
            ASSERT_EQ(gditest::Snapshot(other), otherBefore)
                << "trial " << trial << ", operation " << which << " wrote to its source";
            std::vector<Pixel> after;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    after.push_back(canvas.At(x, y));
                }
            }
            if (which == kOperations - 1) {
                const bool inside = readAt.x >= 0 && readAt.y >= 0 && readAt.x < w && readAt.y < h;
                ASSERT_EQ(read, inside ? FromPixel(canvas.At(readAt.x, readAt.y)) : CLR_INVALID)
                    << "trial " << trial << ", pixel " << readAt.x << ", " << readAt.y;
                ASSERT_EQ(after, before) << "reading a pixel changed the bitmap";
                drew[which] = drew[which] || inside;
            } else {
                drew[which] = drew[which] || after != before;
            }
        }
        // Hostile copies seldom overlap both bitmaps and find a pixel that
        // differs; copies reaching the bitmap are the operation table's.
        for (int which : {0, 1, 2, 3, 6, 7}) {
            EXPECT_TRUE(drew[which])
                << w << " x " << h << ": operation " << which << " never reached the bitmap";
        }
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
}

TEST(GdiClip, HostileOriginsAndClipRectanglesNeverLeaveTheClip) {
    // On padded rows, as a window image may have them: besides staying in
    // the buffer, nothing may reach the padding or a pixel outside the clip.
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{64, 3}}) {
        gditest::Canvas canvas(w, h, w + 3);
        CDC& dc = canvas.DC();
        CPen pen;
        pen.CreatePen(PS_SOLID, 3, RGB(1, 1, 1));
        CBrush brush;
        brush.CreateSolidBrush(RGB(2, 2, 2));
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        // Another context over a part of the same buffer, as a source.
        CBitmap part;
        ASSERT_TRUE(part.AttachPart(*dc.GetCurrentBitmap(), CRect{w / 2, h / 2, w, h}));
        CPaintDC other(part);
        std::mt19937 random(static_cast<unsigned>(w * 1000 + h));
        HostileInts next(std::max(w, h));
        for (int trial = 0; trial < 3000; ++trial) {
            dc.SetViewportOrg(next(random), next(random));
            other.SetViewportOrg(next(random), next(random));
            std::vector<CRect> clip;
            const int rects = trial % 4; // none to three; unclipped is the other test's
            for (int i = 0; i < rects; ++i) {
                clip.push_back(CRect{next(random), next(random), next(random), next(random)});
            }
            if (trial % 5 == 0) {
                clip.push_back(CRect{0, 0, w, h / 2 + 1}); // one that surely meets
            }
            dc.SelectClipRects(clip);
            if (trial % 3 == 0) {
                dc.IntersectClipRect(next(random), next(random), next(random), next(random));
                clip = *dc.GetClipRects();
            }
            std::vector<Pixel> before;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    before.push_back(canvas.At(x, y));
                }
            }

            const int which = trial % kOperations;
            CPoint readAt;
            const COLORREF read = HostileOperation(dc, other, brush, which, random, next, &readAt);
            if (which == kOperations - 1) {
                ASSERT_EQ(read, ExpectedRead(canvas, dc.GetViewportOrg(), &clip, readAt))
                    << "trial " << trial << ", pixel " << readAt.x << ", " << readAt.y;
            }

            ASSERT_TRUE(canvas.PaddingIntact()) << "trial " << trial;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    bool inside = false;
                    for (const CRect& r : clip) {
                        inside = inside || r.PtInRect(CPoint{x, y});
                    }
                    if (!inside) {
                        ASSERT_EQ(canvas.At(x, y), before[y * w + x])
                            << "trial " << trial << ", pixel " << x << ", " << y;
                    }
                }
            }
        }
        dc.RemoveClip();
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
}
