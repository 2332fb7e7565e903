#pragma once
// Every kind of drawing the context offers, as one table, and a canvas of
// borrowed pixels on which each pixel starts with a value of its own: for
// tests that draw an operation one way (clipped, with an origin, on padded
// rows) and compare it with the same operation drawn plainly.
#include "gdi_test_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gditest {

// A w x h picture over a buffer whose rows lie `stride` pixels apart. Each
// visible pixel starts as Original(x, y) (red 0, so no pen, brush or text
// colour below can be mistaken for it) and each padding pixel as kPadding.
class Canvas {
public:
    static constexpr Pixel kPadding = 0xFF5A5A5Au;

    Canvas(int w, int h, int stride) : m_w(w), m_h(h), m_stride(stride) {
        m_pixels.assign(static_cast<std::size_t>(stride) * h, kPadding);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                m_pixels[Index(x, y)] = Original(x, y);
            }
        }
        m_bitmap.Attach(m_pixels.data(), w, h, stride);
        m_dc = std::make_unique<CPaintDC>(m_bitmap);
    }

    static Pixel Original(int x, int y) {
        return 0xFF000000u | static_cast<Pixel>(y) << 8 | static_cast<Pixel>(x);
    }

    CDC& DC() { return *m_dc; }
    int Width() const { return m_w; }
    int Height() const { return m_h; }
    Pixel At(int x, int y) const { return m_pixels[Index(x, y)]; }

    bool PaddingIntact() const {
        for (int y = 0; y < m_h; ++y) {
            for (int x = m_w; x < m_stride; ++x) {
                if (m_pixels[Index(x, y)] != kPadding) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_stride) +
               static_cast<std::size_t>(x);
    }

    int m_w, m_h, m_stride;
    std::vector<Pixel> m_pixels;
    CBitmap m_bitmap;
    std::unique_ptr<CPaintDC> m_dc;
};

// One drawing, every position it is given moved by `by`.
struct Operation {
    const char* name;
    std::function<void(CDC& dc, CPoint by)> draw;
};

namespace detail {

inline void Line(CDC& dc, CPoint by, int width, CPoint from, CPoint to) {
    ScopedPen pen(dc, RGB(200, 30, 40), width);
    dc.MoveTo(from.x + by.x, from.y + by.y);
    dc.LineTo(to.x + by.x, to.y + by.y);
}

inline void Fill(CDC& dc, CPoint by, CRect rect, bool frame) {
    CBrush brush;
    brush.CreateSolidBrush(RGB(30, 160, 90));
    const CRect moved{rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y};
    if (frame) {
        dc.FrameRect(&moved, &brush);
    } else {
        dc.FillRect(&moved, &brush);
    }
}

inline void Ellipse(CDC& dc, CPoint by, CRect box) {
    ScopedPen pen(dc, RGB(250, 250, 0));
    CBrush brush;
    brush.CreateSolidBrush(RGB(90, 0, 200));
    CBrush* old = dc.SelectObject(&brush);
    dc.Ellipse(box.left + by.x, box.top + by.y, box.right + by.x, box.bottom + by.y);
    dc.SelectObject(old);
}

inline void Text(CDC& dc, CPoint by, CPoint at, const char* text) {
    dc.SetTextColor(RGB(20, 40, 200));
    dc.SetBkColor(RGB(255, 255, 240));
    dc.TextOut(at.x + by.x, at.y + by.y, text);
}

// A source whose every pixel differs from the others and from the canvas's.
inline CSurfaceDC& PatternSource() {
    static CSurfaceDC source(48, 36);
    static const bool painted = [] {
        CBitmap& bitmap = source.Bitmap();
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x) {
                bitmap.Bits()[y * bitmap.Stride() + x] =
                    0xFF800000u | static_cast<Pixel>(y) << 8 | static_cast<Pixel>(x);
            }
        }
        return true;
    }();
    static_cast<void>(painted);
    return source;
}

} // namespace detail

// The operations, sized for a canvas of about 40 x 30 pixels: some inside,
// some across its edges, lines of every slope and both pen widths.
inline const std::vector<Operation>& Operations() {
    using namespace detail;
    static const std::vector<Operation> operations = {
        {"FillRect inside",
         [](CDC& dc, CPoint by) {
             Fill(dc, by, {5, 4, 30, 20}, false);
         }},
        {"FillRect across the edges",
         [](CDC& dc, CPoint by) {
             Fill(dc, by, {-5, -3, 45, 12}, false);
         }},
        {"FrameRect",
         [](CDC& dc, CPoint by) {
             Fill(dc, by, {3, 2, 35, 27}, true);
         }},
        {"FrameRect across the edges",
         [](CDC& dc, CPoint by) {
             Fill(dc, by, {-4, 8, 36, 33}, true);
         }},
        {"line horizontal",
         [](CDC& dc, CPoint by) {
             Line(dc, by, 1, {-3, 11}, {37, 11});
         }},
        {"line vertical up",
         [](CDC& dc, CPoint by) {
             Line(dc, by, 1, {17, 28}, {17, 1});
         }},
        {"line diagonal",
         [](CDC& dc, CPoint by) {
             Line(dc, by, 1, {2, 1}, {31, 30});
         }},
        {"line shallow",
         [](CDC& dc, CPoint by) {
             Line(dc, by, 1, {0, 5}, {39, 17});
         }},
        {"line steep backwards",
         [](CDC& dc, CPoint by) {
             Line(dc, by, 1, {14, 29}, {6, 0});
         }},
        {"line across the bitmap",
         [](CDC& dc, CPoint by) {
             Line(dc, by, 1, {-9, 40}, {50, -7});
         }},
        {"wide line horizontal",
         [](CDC& dc, CPoint by) {
             Line(dc, by, 3, {2, 20}, {38, 20});
         }},
        {"wide line vertical",
         [](CDC& dc, CPoint by) {
             Line(dc, by, 3, {30, -2}, {30, 25});
         }},
        {"wide line diagonal",
         [](CDC& dc, CPoint by) {
             Line(dc, by, 3, {37, 2}, {10, 29});
         }},
        {"wide line steep",
         [](CDC& dc, CPoint by) {
             Line(dc, by, 3, {8, 1}, {19, 28});
         }},
        {"wide line shallow across",
         [](CDC& dc, CPoint by) {
             Line(dc, by, 3, {-6, 24}, {45, 6});
         }},
        {"dots",
         [](CDC& dc, CPoint by) {
             // Inside, on the edges of the clips below and on the bitmap's.
             for (const CPoint p : {CPoint{9, 9}, CPoint{11, 9}, CPoint{19, 13}, CPoint{26, 18},
                                    CPoint{-1, 4}, CPoint{39, 29}, CPoint{5, 25}}) {
                 Ellipse(dc, by, {p.x, p.y, p.x + 2, p.y + 2});
             }
         }},
        {"ellipse large",
         [](CDC& dc, CPoint by) {
             Ellipse(dc, by, {2, 3, 38, 28});
         }},
        {"ellipse thin",
         [](CDC& dc, CPoint by) {
             Ellipse(dc, by, {5, 14, 33, 16});
         }},
        {"ellipse across the edges",
         [](CDC& dc, CPoint by) {
             Ellipse(dc, by, {-10, -8, 25, 21});
         }},
        {"text",
         [](CDC& dc, CPoint by) {
             Text(dc, by, {4, 6}, "-200k 1.5");
         }},
        {"text across the edges",
         [](CDC& dc, CPoint by) {
             Text(dc, by, {-3, 22}, "4096 Hz");
         }},
        {"copy from another bitmap",
         [](CDC& dc, CPoint by) {
             dc.BitBlt(3 + by.x, 4 + by.y, 30, 20, &PatternSource(), 2, 1, SRCCOPY);
         }},
        {"copy across the edges",
         [](CDC& dc, CPoint by) {
             dc.BitBlt(-6 + by.x, 12 + by.y, 60, 30, &PatternSource(), 0, 0, SRCCOPY);
         }},
        {"copy within the bitmap, down and right",
         [](CDC& dc, CPoint by) {
             dc.BitBlt(6 + by.x, 4 + by.y, 30, 22, &dc, 1 + by.x, 1 + by.y, SRCCOPY);
         }},
        {"copy within the bitmap, up and left",
         [](CDC& dc, CPoint by) {
             dc.BitBlt(1 + by.x, 2 + by.y, 34, 25, &dc, 4 + by.x, 5 + by.y, SRCCOPY);
         }},
        {"copy from another context over a part of the same bitmap",
         [](CDC& dc, CPoint by) {
             CBitmap part;
             part.AttachPart(*dc.GetCurrentBitmap(), CRect{2, 1, 40, 30});
             CPaintDC other(part);
             const CPoint origin = dc.GetViewportOrg();
             other.SetViewportOrg(origin.x, origin.y);
             dc.BitBlt(4 + by.x, 3 + by.y, 30, 24, &other, by.x, 2 + by.y, SRCCOPY);
         }},
    };
    return operations;
}

// Draws `op` on a canvas of `stride` pixels per row with the context's
// origin at `origin` and clipped to `clip` (none: unclipped), and compares
// it with `op` drawn at positions moved by `origin` on a plain canvas: inside
// the clip the two must agree, outside it and in the padding nothing may
// change. Reports the first differing pixel.
inline void ExpectSameAsPlain(const Operation& op, CPoint origin, const std::vector<CRect>* clip,
                              int stride, const std::string& where) {
    constexpr int kW = 40;
    constexpr int kH = 30;
    Canvas plain(kW, kH, kW);
    op.draw(plain.DC(), origin);

    Canvas drawn(kW, kH, stride);
    drawn.DC().SetViewportOrg(origin.x, origin.y);
    if (clip != nullptr) {
        drawn.DC().SelectClipRects(*clip);
    }
    op.draw(drawn.DC(), CPoint{});

    bool changedAny = false;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            changedAny = changedAny || plain.At(x, y) != Canvas::Original(x, y);
            bool inside = clip == nullptr;
            for (std::size_t i = 0; clip != nullptr && i < clip->size(); ++i) {
                inside = inside || (*clip)[i].PtInRect(CPoint{x, y});
            }
            const Pixel want = inside ? plain.At(x, y) : Canvas::Original(x, y);
            if (drawn.At(x, y) != want) {
                ADD_FAILURE() << op.name << ", " << where << ": pixel (" << x << ", " << y
                              << ") is " << std::hex << drawn.At(x, y) << ", not " << want
                              << (inside ? " (inside the clip)" : " (outside the clip)");
                return;
            }
        }
    }
    EXPECT_TRUE(drawn.PaddingIntact()) << op.name << ", " << where;
    // Guards the table itself: an operation that misses the canvas proves
    // nothing.
    EXPECT_TRUE(changedAny || origin.x != 0 || origin.y != 0) << op.name << " draws nothing";
}

} // namespace gditest
