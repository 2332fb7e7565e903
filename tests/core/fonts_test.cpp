// The user-interface texts (接続, 終了) are Japanese; without a font that
// covers them Qt quietly draws empty boxes, so the machine must have one.
#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FontsTest, AJapaneseFontIsInstalled) {
    // An own configuration, destroyed at the end: the implicit default one
    // is never released.
    FcConfig* config = FcInitLoadConfigAndFonts();
    ASSERT_NE(config, nullptr);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_CHARSET, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    std::vector<std::string> covering;
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        FcCharSet* charset = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch &&
            FcCharSetHasChar(charset, 0x63A5) && // 接
            FcCharSetHasChar(charset, 0x7D9A) && // 続
            FcCharSetHasChar(charset, 0x7D42) && // 終
            FcCharSetHasChar(charset, 0x4E86) && // 了
            FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
            covering.emplace_back(reinterpret_cast<const char*>(file));
        }
    }
    if (fonts != nullptr) {
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    EXPECT_FALSE(covering.empty())
        << "no font for Japanese is installed; install one (for example fonts-vlgothic)";
}
