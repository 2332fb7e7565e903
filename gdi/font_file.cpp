#include "gdi/font_file.h"

#include <fontconfig/fontconfig.h>

FontFile FindFontFile(const char* pattern) {
    FontFile result;
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (wanted == nullptr) {
        return result;
    }
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult outcome = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, wanted, &outcome);
    FcPatternDestroy(wanted);
    if (match == nullptr) {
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
    return result;
}
