// GdiText: the opaque box, glyph coverage inside it, clipping, and the face.
#include "gdi/font.h"
#include "gdi/text.h"
#include "gdi_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using gditest::Block;
using gditest::Clear;
using gditest::PixelSet;
using gditest::Touched;

namespace {

constexpr COLORREF kText = RGB(200, 200, 200);
constexpr COLORREF kBack = RGB(0, 0, 0);

struct GdiText : ::testing::Test {
    CSurfaceDC dc{200, 40};
    void SetUp() override {
        Clear(dc);
        dc.SetTextColor(kText);
        dc.SetBkColor(kBack);
    }
};

} // namespace

TEST(GdiFont, FaceIsDejaVuSansBold) {
    const FontFile file = FindFontFile("DejaVu Sans:bold");
    EXPECT_NE(file.path.find("DejaVuSans-Bold"), std::string::npos) << file.path;
    CGlyphFace* face = CGlyphFace::Default();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(CGlyphFace::Default(), face) << "loaded once";
    // A 13-pixel face: a line of about 15 pixels, digits about 8 wide.
    EXPECT_GE(face->LineHeight(), 13);
    EXPECT_LE(face->LineHeight(), 18);
    EXPECT_GT(face->Ascent(), 8);
    EXPECT_LT(face->Ascent(), face->LineHeight());
    const Glyph& zero = face->GetGlyph(U'0');
    EXPECT_GE(zero.advance, 6);
    EXPECT_LE(zero.advance, 10);
    EXPECT_EQ(&face->GetGlyph(U'0'), &zero) << "rendered once";
}

TEST_F(GdiText, StandsOnAnOpaqueBoxOfTheBackgroundColour) {
    for (const char* text : {"120k", "-30k", "0:  +24.79553kHz", "2", "%", ""}) {
        Clear(dc);
        const CSize extent = dc.GetTextExtent(text);
        EXPECT_TRUE(dc.TextOut(5, 6, text));
        EXPECT_EQ(Touched(dc), Block(5, 6, 5 + extent.cx, 6 + extent.cy)) << text;
        if (*text == '\0') {
            EXPECT_EQ(extent.cx, 0);
            continue;
        }
        // Corners of the box are background; the glyphs reach the text
        // colour, and every pixel lies between the two colours.
        EXPECT_EQ(dc.GetPixel(5, 6), kBack) << text;
        EXPECT_EQ(dc.GetPixel(5 + extent.cx - 1, 6 + extent.cy - 1), kBack) << text;
        int full = 0;
        for (const auto& [x, y] : Block(5, 6, 5 + extent.cx, 6 + extent.cy)) {
            const COLORREF c = dc.GetPixel(x, y);
            EXPECT_EQ(GetRValue(c), GetGValue(c));
            EXPECT_EQ(GetRValue(c), GetBValue(c));
            EXPECT_LE(GetRValue(c), 200);
            full += c == kText;
        }
        EXPECT_GT(full, 0) << text;
    }
}

TEST_F(GdiText, BoxWidthIsTheSumOfAdvances) {
    const CSize one = dc.GetTextExtent("1");
    const CSize two = dc.GetTextExtent("2");
    const CSize both = dc.GetTextExtent("12");
    EXPECT_EQ(both.cx, one.cx + two.cx);
    EXPECT_EQ(both.cy, one.cy);
    EXPECT_EQ(dc.GetTextExtent("0:  +24.79553kHz").cx,
              dc.GetTextExtent("0:  +24.79553").cx + dc.GetTextExtent("kHz").cx);
}

TEST_F(GdiText, ColoursBlendBetweenBackgroundAndText) {
    dc.SetBkColor(RGB(0, 0, 255));
    dc.SetTextColor(RGB(255, 0, 0));
    dc.TextOut(0, 0, "8");
    const CSize extent = dc.GetTextExtent("8");
    int partial = 0;
    for (const auto& [x, y] : Block(0, 0, extent.cx, extent.cy)) {
        const COLORREF c = dc.GetPixel(x, y);
        EXPECT_EQ(GetGValue(c), 0);
        // Red and blue share the coverage out between them.
        EXPECT_NEAR(GetRValue(c) + GetBValue(c), 255, 1);
        partial += GetRValue(c) != 0 && GetRValue(c) != 255;
    }
    EXPECT_GT(partial, 0) << "antialiased edges";
}

TEST_F(GdiText, SameTextGivesTheSamePixelsAnywhere) {
    // Drawn at the origin of a small surface and shifted in a larger one, or
    // partly off the surface, the visible pixels agree.
    const std::string text = "-120k";
    const CSize extent = dc.GetTextExtent(text);
    CSurfaceDC reference(extent.cx, extent.cy);
    reference.SetTextColor(kText);
    reference.SetBkColor(kBack);
    reference.TextOut(0, 0, text);

    for (const auto& [ox, oy] :
         {std::pair{7, 9}, std::pair{-4, -3}, std::pair{190, 30}, std::pair{-extent.cx + 1, 0}}) {
        Clear(dc);
        dc.TextOut(ox, oy, text);
        for (int y = 0; y < dc.Bitmap().Height(); ++y) {
            for (int x = 0; x < dc.Bitmap().Width(); ++x) {
                const COLORREF expected = reference.GetPixel(x - ox, y - oy);
                ASSERT_EQ(dc.GetPixel(x, y),
                          expected == CLR_INVALID ? gditest::kUntouched : expected)
                    << ox << "," << oy << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(GdiText, ExtremePositionsClip) {
    const auto before = gditest::Snapshot(dc);
    for (const auto& [x, y] :
         {std::pair{INT_MIN, INT_MIN}, std::pair{INT_MAX, INT_MAX}, std::pair{INT_MAX - 3, 0},
          std::pair{0, INT_MAX - 2}, std::pair{INT_MIN, 0}}) {
        dc.TextOut(x, y, "-200k");
        EXPECT_EQ(gditest::Snapshot(dc), before) << x << "," << y;
    }
}

TEST_F(GdiText, AnyBytesAreSafe) {
    // Japanese in UTF-8, a truncated sequence, stray continuation bytes,
    // an overlong encoding and a surrogate: all drawn as some glyph.
    for (const std::string& text :
         {std::string("\xE6\x8E\xA5\xE7\xB6\x9A"), std::string("ab\xE6\x8E"),
          std::string("\x80\xBF"), std::string("\xC0\xAF"), std::string("\xED\xA0\x80"),
          std::string("a\0b", 3)}) {
        Clear(dc);
        const CSize extent = dc.GetTextExtent(text);
        EXPECT_GT(extent.cx, 0);
        dc.TextOut(1, 1, text);
        EXPECT_EQ(Touched(dc), Block(1, 1, 1 + extent.cx, 1 + extent.cy));
    }
}

TEST(GdiTextWithoutFont, BoxIsDrawnAndFailureReported) {
    EXPECT_EQ(CGlyphFace::Load(FontFile{"/nonexistent/font.ttf", 0}, 13), nullptr);
    EXPECT_EQ(CGlyphFace::Load(FontFile{}, 13), nullptr);
    CSurfaceDC dc(60, 30);
    Clear(dc);
    const CSize extent = MeasureText(nullptr, "12k");
    EXPECT_GT(extent.cx, 0);
    EXPECT_GT(extent.cy, 0);
    EXPECT_FALSE(DrawText(dc.Bitmap(), nullptr, 2, 3, "12k", ToPixel(kText), ToPixel(kBack)));
    EXPECT_EQ(Touched(dc), Block(2, 3, 2 + extent.cx, 3 + extent.cy));
    EXPECT_EQ(dc.GetPixel(2, 3), kBack);
}

// The context's font size picks the face's pixel size: a doubled size gives
// a box about twice as wide and high. Each size is loaded once; a new context
// starts at the default size.
TEST(GdiFont, ContextsWriteAtTheirFontSize) {
    CGlyphFace* large = CGlyphFace::Default(2 * DEFAULT_FONT_PIXELS);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(CGlyphFace::Default(2 * DEFAULT_FONT_PIXELS), large) << "loaded once";
    EXPECT_NE(large, CGlyphFace::Default());
    EXPECT_EQ(CGlyphFace::Default(0), nullptr);

    CSurfaceDC dc(400, 80);
    const std::string row = "0: +24.79553kHz";
    const CSize normal = dc.GetTextExtent(row);
    EXPECT_EQ(dc.SetFontPixelSize(2 * DEFAULT_FONT_PIXELS), DEFAULT_FONT_PIXELS);
    const CSize doubled = dc.GetTextExtent(row);
    EXPECT_NEAR(doubled.cy, 2 * normal.cy, 2);
    EXPECT_NEAR(doubled.cx, 2 * normal.cx, row.size());
    EXPECT_EQ(doubled.cy, large->LineHeight());

    Clear(dc);
    dc.SetBkColor(kBack);
    EXPECT_TRUE(dc.TextOut(3, 4, row));
    EXPECT_EQ(Touched(dc), Block(3, 4, 3 + doubled.cx, 4 + doubled.cy));

    dc.DeleteDC();
    dc.CreateCompatibleDC(nullptr);
    EXPECT_EQ(dc.GetTextExtent(row), normal);
}
