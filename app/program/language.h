#pragma once
// The interface's language. The program's texts are Japanese; a translation
// compiled into the program can replace them. The user's languages are tried
// in their order of preference: the first that is Japanese or has a
// translation wins. C, POSIX and languages without a translation are passed
// over, so a user with none of them sees the Japanese texts.
#include <QLocale>
#include <QString>

// The translation to load for the locale's interface languages
// (QLocale::uiLanguages), or an empty string for the Japanese texts.
QString TranslationFor(const QLocale& locale);
