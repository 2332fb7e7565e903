/*
 * Lays UTF-8 text out on a face's glyphs and paints it. MeasureText sums each code point's advance
 * into a box. DrawText fills that box with the background, then blends each glyph into it at a pen
 * moving along one baseline. Both share NextCodePoint's decoding, so they agree on the glyphs, and
 * PaintGlyph clips every glyph to the bitmap and that box.
 */
#include "gdi/text.h"

#include "gdi/fill.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The cell of one character when no font could be loaded, about the size of
// the face's own.
constexpr int kFallbackAdvance = 8;
constexpr int kFallbackLineHeight = 15;

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `at` and moves `at` past it. A malformed
// sequence gives one replacement character per byte skipped.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t code = 0;
    char32_t least = 0;
    // The lead byte's top bits give the count of continuation bytes and the least code point that
    // count may encode; 0xC3 0xA9 gives code (0x03 << 6) | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return kReplacement;
    }
    // Continuation bytes are checked from a copy of the position, so on failure `at` has passed
    // the lead byte only and the next byte is decoded afresh.
    std::size_t next = at;
    for (int i = 0; i < extra; ++i, ++next) {
        if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) {
            return kReplacement;
        }
        code = (code << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and UTF-16 surrogates.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return kReplacement;
    }
    at = next;
    return code;
}

std::uint32_t Channel(Pixel p, int shift) {
    return (p >> shift) & 0xFF;
}

// Each colour channel is mixed as (background * (255 - coverage) + foreground * coverage + 127) /
// 255, and the pixel is made opaque; white at coverage 128 over black gives 32767 / 255 = 128.
Pixel Blend(Pixel background, Pixel foreground, std::uint32_t coverage) {
    const std::uint32_t rest = 255 - coverage;
    Pixel out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t value =
            (Channel(background, shift) * rest + Channel(foreground, shift) * coverage + 127) / 255;
        out |= value << shift;
    }
    return out;
}

// Clipped to both the bitmap and the text's box.
struct Clip {
    std::int64_t left, top, right, bottom;
};

void PaintGlyph(CBitmap& bitmap, const Glyph& glyph, std::int64_t x, std::int64_t y,
                const Clip& clip, Pixel foreground, Pixel background) {
    // Columns c0..c1 and rows r0..r1 of the coverage map that land inside the clip; an empty range
    // skips the glyph.
    const std::int64_t c0 = std::max<std::int64_t>(0, clip.left - x);
    const std::int64_t c1 = std::min<std::int64_t>(glyph.width, clip.right - x);
    const std::int64_t r0 = std::max<std::int64_t>(0, clip.top - y);
    const std::int64_t r1 = std::min<std::int64_t>(glyph.rows, clip.bottom - y);
    Pixel* bits = bitmap.Bits();
    const std::int64_t stride = bitmap.Stride();
    for (std::int64_t r = r0; r < r1; ++r) {
        const std::uint8_t* coverage = glyph.coverage.data() + r * glyph.width;
        for (std::int64_t c = c0; c < c1; ++c) {
            const std::uint32_t a = coverage[c];
            // Zero coverage keeps the background already filled; full coverage needs no blend.
            if (a != 0) {
                bits[(y + r) * stride + x + c] =
                    a == 255 ? foreground : Blend(background, foreground, a);
            }
        }
    }
}

} // namespace

CSize MeasureText(CGlyphFace* face, std::string_view text) {
    std::int64_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t code = NextCodePoint(text, at);
        width += face != nullptr ? face->GetGlyph(code).advance : kFallbackAdvance;
    }
    const int height = face != nullptr ? face->LineHeight() : kFallbackLineHeight;
    // A sum of advances beyond int's range is reported as INT_MAX.
    const std::int64_t widest = std::numeric_limits<int>::max();
    return CSize{static_cast<int>(std::min(width, widest)), height};
}

bool DrawText(CBitmap& bitmap, CGlyphFace* face, std::int64_t x, std::int64_t y,
              std::string_view text, Pixel foreground, Pixel background) {
    const CSize box = MeasureText(face, text);
    const std::int64_t left = x;
    const std::int64_t top = y;
    FillBlock(bitmap, left, top, left + box.cx, top + box.cy, background);
    // The box is filled before the face is checked, so a missing font still blanks the text's
    // place.
    if (face == nullptr) {
        return false;
    }
    const Clip clip{std::max<std::int64_t>(left, 0), std::max<std::int64_t>(top, 0),
                    std::min<std::int64_t>(left + box.cx, bitmap.Width()),
                    std::min<std::int64_t>(top + box.cy, bitmap.Height())};
    if (clip.left >= clip.right || clip.top >= clip.bottom) {
        return true;
    }
    const std::int64_t baseline = top + face->Ascent();
    std::int64_t pen = left;
    // Once the pen reaches the clip's right edge, the code points after it are neither decoded nor
    // rendered.
    for (std::size_t at = 0; at < text.size() && pen < clip.right;) {
        const Glyph& glyph = face->GetGlyph(NextCodePoint(text, at));
        // `top` counts upward from the baseline, hence it is subtracted to find the map's first
        // row.
        PaintGlyph(bitmap, glyph, pen + glyph.left, baseline - glyph.top, clip, foreground,
                   background);
        pen += glyph.advance;
    }
    return true;
}
