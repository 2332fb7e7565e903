#include "gdi/font_file.h"

#include <fontconfig/fontconfig.h>

// A configuration of our own, released after the lookup: the library's
// implicit default one is never released, and its parse leftovers would stay
// allocated for the life of the process.
FontFile FindFontFile(const char* pattern) {
    FontFile result;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        return result;
    }
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (wanted == nullptr) {
        FcConfigDestroy(config);
        return result;
    }
    FcConfigSubstitute(config, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult outcome = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, wanted, &outcome);
    FcPatternDestroy(wanted);
    if (match == nullptr) {
        FcConfigDestroy(config);
        return result;
    }
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
        result.path = reinterpret_cast<const char*>(path);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
            result.index = index;
        }
    }
    FcPatternDestroy(match);
    FcConfigDestroy(config);
    return result;
}
