#pragma once
// Finding font files through fontconfig.
#include <string>

struct FontFile {
    std::string path; // empty when fontconfig knows no font at all
    int index = 0;    // face index within the file
};

// The file that fontconfig picks for a pattern such as "DejaVu Sans:bold".
// fontconfig always answers with its closest match, which is another family
// when the named one is not installed.
FontFile FindFontFile(const char* pattern);
