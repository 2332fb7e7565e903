#pragma once
// The face that every context writes its text in, with its rendered glyphs
// kept for reuse: the views print the same few characters on every paint.
#include "gdi/font_file.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The size, in pixels, of the text that every context writes unless told
// otherwise: the views' text on a screen of scale 1.
constexpr int DEFAULT_FONT_PIXELS = 13;

struct FT_LibraryRec_;
struct FT_FaceRec_;

// One rendered glyph: an 8-bit coverage map, `rows` rows of `width` bytes,
// placed relative to the pen position on the baseline.
struct Glyph {
    int advance = 0; // pixels to the next pen position
    int left = 0;    // from the pen position to the map's left column
    int top = 0;     // from the baseline up to the map's top row
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;
};

class CGlyphFace {
public:
    // The contexts' face: DejaVu Sans Bold at `pixelSize` pixels, looked up
    // through fontconfig once and loaded at the first use of each size. Null
    // when no font can be loaded; neither the lookup nor a failed load is
    // repeated then. Like the glyph caches, for the drawing thread only.
    static CGlyphFace* Default(int pixelSize = DEFAULT_FONT_PIXELS);

    // Loads face `file.index` of `file.path` at `pixelSize`; null on failure.
    static std::unique_ptr<CGlyphFace> Load(const FontFile& file, int pixelSize);

    CGlyphFace(const CGlyphFace&) = delete;
    CGlyphFace& operator=(const CGlyphFace&) = delete;
    ~CGlyphFace();

    // Pixels from the top of a line to the baseline.
    int Ascent() const { return m_ascent; }
    // Pixels from the ascender to the descender.
    int LineHeight() const { return m_lineHeight; }

    // The glyph of a Unicode code point, rendered on first request. A code
    // point the face lacks gives its missing-glyph symbol.
    const Glyph& GetGlyph(char32_t code);

private:
    CGlyphFace(FT_LibraryRec_* library, FT_FaceRec_* face);
    Glyph Render(char32_t code) const;

    FT_LibraryRec_* m_library;
    FT_FaceRec_* m_face;
    int m_ascent = 0;
    int m_lineHeight = 0;
    std::array<Glyph, 128> m_ascii;
    std::array<bool, 128> m_asciiReady{};
    std::unordered_map<char32_t, Glyph> m_others;
};
