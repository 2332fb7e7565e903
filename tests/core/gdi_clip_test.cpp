// Every operation at hostile coordinates: under the address sanitizer any
// access outside a buffer fails here, and nothing may take long.
#include "gdi_operations.h"
#include "gdi_test_support.h"

#include <gtest/gtest.h>

#include <climits>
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

// One operation at six hostile values: 0 a line, 1 a fill, 2 a frame,
// 3 an ellipse, 4 a copy from `other`, 5 a copy within dc, 6 text,
// 7 reading a pixel.
void HostileOperation(CDC& dc, CDC& other, CBrush& brush, int which, std::mt19937& random,
                      HostileInts& next) {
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
        dc.GetPixel(a, b);
        break;
    }
}

} // namespace

TEST(GdiClip, HostileCoordinatesNeverLeaveTheBuffers) {
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{64, 3}}) {
        CSurfaceDC dc(w, h);
        CSurfaceDC other(5, 9);
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
        CBrush brush;
        brush.CreateSolidBrush(RGB(2, 2, 2));
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        std::mt19937 random(static_cast<unsigned>(w * 1000 + h));
        HostileInts next(std::max(w, h));
        for (int trial = 0; trial < 3000; ++trial) {
            HostileOperation(dc, other, brush, trial % 7, random, next);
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

            HostileOperation(dc, other, brush, trial % 8, random, next);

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
