#include "app/program/language.h"

#include <QFile>

namespace {

// Where the build puts the translations, in the program's resources.
constexpr char TRANSLATIONS[] = ":/i18n/vantor_%1.qm";

// The translation for one language name ("en-US"), trying the whole name
// first and then shorter ones ("en_US", then "en").
QString TranslationOf(QString name) {
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    while (!name.isEmpty()) {
        const QString file = QString::fromLatin1(TRANSLATIONS).arg(name);
        if (QFile::exists(file))
            return file;
        const qsizetype cut = name.lastIndexOf(QLatin1Char('_'));
        name.truncate(cut < 0 ? 0 : cut);
    }
    return {};
}

} // namespace

QString TranslationFor(const QLocale& locale) {
    for (const QString& name : locale.uiLanguages()) {
        const QLocale::Language language = QLocale(name).language();
        if (language == QLocale::Japanese)
            return {};
        if (language == QLocale::C || language == QLocale::AnyLanguage)
            continue;
        const QString file = TranslationOf(name);
        if (!file.isEmpty())
            return file;
    }
    return {};
}
