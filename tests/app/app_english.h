#pragma once
// While alive, windows speak English, the translation shipped with the
// program; the tests that read the texts of recording, playback and hold
// read them in English. The program's own Japanese returns after.
#include "app/program/vantor.h"

#include <QCoreApplication>
#include <QLocale>

class InEnglish {
public:
    InEnglish() { App()->UseLanguageOf(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~InEnglish() { App()->UseLanguageOf(QLocale(QLocale::Japanese, QLocale::Japan)); }
    InEnglish(const InEnglish&) = delete;
    InEnglish& operator=(const InEnglish&) = delete;

private:
    static CVantorApp* App() { return static_cast<CVantorApp*>(QCoreApplication::instance()); }
};
