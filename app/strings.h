#pragma once
// The texts the user sees, in one place. They are written in the program's
// own language, Japanese (UTF-8), and shown through UiText, which looks each
// one up in the translation installed for the user's language. A new text
// goes here, then into the translations (see app/CMakeLists.txt).
#include <QCoreApplication>
#include <QString>

// Not translated: the program's name and the COM box's first number.
inline constexpr char TEXT_APP_TITLE[] = "Vantor";
inline constexpr char TEXT_COM_DEFAULT[] = "1";

// The translation context of the texts below. lupdate reads the context from
// each QT_TRANSLATE_NOOP as a literal, so it is spelled out there as well.
inline constexpr char TEXT_CONTEXT[] = "Vantor";

//: The button that ends the program.
inline constexpr char TEXT_EXIT[] = QT_TRANSLATE_NOOP("Vantor", "終了");
//: The button that opens the port named in the COM box.
inline constexpr char TEXT_CONNECT[] = QT_TRANSLATE_NOOP("Vantor", "接続");
inline constexpr char TEXT_COM_LABEL[] = QT_TRANSLATE_NOOP("Vantor", "COM");
inline constexpr char TEXT_COLOR_LABEL[] = QT_TRANSLATE_NOOP("Vantor", "Color");
//: The message box when the port named in the COM box cannot be opened.
inline constexpr char TEXT_OPEN_FAILED[] = QT_TRANSLATE_NOOP("Vantor", "COMが開けません");
inline constexpr char TEXT_ABOUT_ITEM[] =
    QT_TRANSLATE_NOOP("Vantor", "バージョン情報 Vantor(&A)...");
inline constexpr char TEXT_ABOUT_CAPTION[] = QT_TRANSLATE_NOOP("Vantor", "バージョン情報 Vantor");
inline constexpr char TEXT_ABOUT_NAME[] = QT_TRANSLATE_NOOP("Vantor", "Vantor, Version 1.0");
//: %1 is the build's version.
inline constexpr char TEXT_ABOUT_BUILD[] = QT_TRANSLATE_NOOP("Vantor", "Build %1");
inline constexpr char TEXT_OK[] = QT_TRANSLATE_NOOP("Vantor", "OK");

// One of the texts above in the user's language.
inline QString UiText(const char* text) {
    return QCoreApplication::translate(TEXT_CONTEXT, text);
}
