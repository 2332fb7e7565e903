/*
 * Loads a FreeType face for a fixed font pattern at a given pixel size and turns its glyphs into
 * 8-bit coverage maps for the text routines. Default looks up the font file once and keeps one
 * face per size in a static map for the life of the program, so callers share a raw pointer. Each
 * face owns its own FreeType library and renders glyphs only when they are first asked for. It
 * caches them in a flat table for small codes and in a lookup by code for the rest.
 */
#include "gdi/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <map>

namespace {

// A named family, not a generic alias such as "sans", so that the text looks
// the same on every machine that has the DejaVu fonts.
constexpr const char* kFacePattern = "DejaVu Sans:bold";

int RoundUp26Dot6(FT_Pos value) {
    // Rounds a 26.6 fixed-point value, in 64ths of a pixel, up to whole pixels: 832 gives 13 and
    // 833 gives 14.
    return static_cast<int>((value + 63) >> 6);
}

} // namespace

CGlyphFace* CGlyphFace::Default(int pixelSize) {
    // If the path found here is empty, every Load refuses.
    static const FontFile file = FindFontFile(kFacePattern);
    // One face per size asked for: a window sees one or two screen scales.
    static std::map<int, std::unique_ptr<CGlyphFace>> faces;
    auto found = faces.find(pixelSize);
    if (found == faces.end()) {
        // A failed load is stored as null too, so it is not retried and the caller gets null each
        // time.
        found = faces.emplace(pixelSize, Load(file, pixelSize)).first;
    }
    return found->second.get();
}

std::unique_ptr<CGlyphFace> CGlyphFace::Load(const FontFile& file, int pixelSize) {
    if (file.path.empty() || pixelSize < 1) {
        return nullptr;
    }
    // Each face has its own library, which is released along with the face in the destructor. The
    // failure paths release things in the reverse order of their creation.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) {
        FT_Done_FreeType(library);
        return nullptr;
    }
    // A width of 0 makes FreeType use the height for both, so pixelSize is the nominal height.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return nullptr;
    }
    return std::unique_ptr<CGlyphFace>(new CGlyphFace(library, face));
}

CGlyphFace::CGlyphFace(FT_LibraryRec_* library, FT_FaceRec_* face)
    : m_library(library), m_face(face) {
    const FT_Size_Metrics& metrics = face->size->metrics;
    m_ascent = RoundUp26Dot6(metrics.ascender);
    // The descender is negative below the baseline, so it is negated before rounding up. For
    // example, ascender 14.3 px and descender -3.2 px give ascent 15 and line height 19.
    m_lineHeight = m_ascent + RoundUp26Dot6(-metrics.descender);
}

CGlyphFace::~CGlyphFace() {
    // The face is released before the library that made it.
    FT_Done_Face(m_face);
    FT_Done_FreeType(m_library);
}

const Glyph& CGlyphFace::GetGlyph(char32_t code) {
    // A code in the flat table is rendered on its first request and then flagged ready. A glyph
    // that failed to render stays empty and is not retried.
    if (code < m_ascii.size()) {
        if (!m_asciiReady[code]) {
            m_ascii[code] = Render(code);
            m_asciiReady[code] = true;
        }
        return m_ascii[code];
    }
    auto found = m_others.find(code);
    if (found == m_others.end()) {
        found = m_others.emplace(code, Render(code)).first;
    }
    return found->second;
}

Glyph CGlyphFace::Render(char32_t code) const {
    Glyph glyph;
    // A code missing from the font maps to index 0, the font's missing-glyph shape.
    const FT_UInt index = FT_Get_Char_Index(m_face, code);
    if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0) {
        // On a load failure a default-constructed glyph is returned.
        return glyph;
    }
    const FT_GlyphSlot slot = m_face->glyph;
    // The advance is also 26.6, rounded to the nearest pixel: 600 gives 9.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    // Other pixel modes, and a bitmap with a null buffer, keep their advance and offsets but get
    // no coverage.
    if ((!gray && !mono) || bitmap.buffer == nullptr) {
        return glyph;
    }
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) *
                          static_cast<std::size_t>(glyph.rows));
    // A negative pitch means the rows are stored bottom up.
    const std::ptrdiff_t pitch = bitmap.pitch;
    const unsigned char* top =
        pitch >= 0 ? bitmap.buffer : bitmap.buffer - pitch * (glyph.rows - 1);
    // Gray levels run from 0 to num_grays - 1 and are scaled to 0 .. 255. For example, with 16
    // grays, 15 gives 255 and 5 gives 85.
    const int maxLevel = gray && bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    std::uint8_t* out = glyph.coverage.data();
    for (int r = 0; r < glyph.rows; ++r) {
        // Coverage is written top row first, width values to a row, whatever the sign of the
        // pitch.
        const unsigned char* row = top + pitch * r;
        for (int c = 0; c < glyph.width; ++c) {
            int level = 0;
            if (gray) {
                level = row[c] * 255 / maxLevel;
            } else {
                // Mono pixels are bits with the leftmost pixel in the high bit, so column 10 is
                // byte 1, mask 0x20.
                level = (row[c >> 3] & (0x80 >> (c & 7))) != 0 ? 255 : 0;
            }
            *out++ = static_cast<std::uint8_t>(level);
        }
    }
    return glyph;
}
