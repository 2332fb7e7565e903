#pragma once
// A command line's arguments as text and back, without losing a byte: a
// file name may hold any byte but '/' and NUL, not only UTF-8. Bytes that
// are not part of a UTF-8 character become the code units U+DC80 to U+DCFF
// (the "surrogate escape" Python uses for the same purpose), which no valid
// text holds alone, and turn back into the same bytes.
#include <QString>

#include <string>

QString ArgumentText(const std::string& bytes);
std::string ArgumentBytes(const QString& text);
