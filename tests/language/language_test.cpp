// The window, its message box and the about box in the language the locale
// asks for. VANTOR_EXPECT_LANGUAGE names the language the test command
// expects for the locale it set: "en" or "ja".
#include "app/window/aboutdlg.h"
#include "app/window/vantordlg.h"
#include "app_support.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

// Failures show the texts themselves, not their UTF-16 code units.
void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace {

struct Texts {
    const char* exit;
    const char* connect;
    const char* openFailed;
    const char* aboutItem;
    const char* aboutCaption;
    const char* buildPrefix;
};

const Texts ENGLISH = {"Exit",         "Connect", "Cannot open the COM port", "&About Vantor...",
                       "About Vantor", "Build "};
const Texts JAPANESE = {
    "終了",   "接続", "COMが開けません", "バージョン情報 Vantor(&A)...", "バージョン情報 Vantor",
    "ビルド "};

const Texts& Expected() {
    const char* language = std::getenv("VANTOR_EXPECT_LANGUAGE");
    return language != nullptr && std::string(language) == "en" ? ENGLISH : JAPANESE;
}

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The text as drawn: a single & marks the mnemonic and is not shown.
QString Shown(QString text) {
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

// Every label and push button of `box` shows its whole text: the style draws
// a button's text clipped to the button's contents, a label's to its
// contents rectangle, a wrapping label's lines within its height.
void ExpectTextsFit(const QWidget& box) {
    for (const QPushButton* button : box.findChildren<QPushButton*>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QFontMetrics metrics = button->fontMetrics();
        EXPECT_LE(metrics.horizontalAdvance(Shown(button->text())), room.width())
            << button->text().toStdString();
        EXPECT_LE(metrics.height(), room.height()) << button->text().toStdString();
    }
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        if (label->wordWrap()) {
            // Its lines, broken where the label breaks them, all fit.
            EXPECT_LE(label->heightForWidth(label->width()), label->height())
                << label->text().toStdString();
            continue;
        }
        const QFontMetrics metrics = label->fontMetrics();
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
    }
}

TEST(Language, WindowTexts) {
    CVantorDlg dlg;
    EXPECT_EQ(ExitButton(dlg)->text(), Utf8(Expected().exit));
    EXPECT_EQ(ConnectButton(dlg)->text(), Utf8(Expected().connect));
    EXPECT_EQ(AboutAction(dlg)->text(), Utf8(Expected().aboutItem));
    // The program's name and the labels read the same in every language.
    EXPECT_EQ(dlg.windowTitle(), "Vantor");
    QStringList labels;
    for (const QLabel* label : dlg.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("COM"));
    EXPECT_TRUE(labels.contains("Color"));
}

TEST(Language, OpenFailureBox) {
    CVantorDlg dlg;
    ComEdit(dlg)->setText(QStringLiteral("/nonexistent/tty"));
    ModalAnswerer answerer;
    ConnectButton(dlg)->click();
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].title, "Vantor");
    EXPECT_EQ(answerer.Boxes()[0].text, Utf8(Expected().openFailed));
}

TEST(Language, AboutBox) {
    CVantorDlg dlg;
    CAboutDlg about(&dlg);
    EXPECT_EQ(about.windowTitle(), Utf8(Expected().aboutCaption));
    QStringList labels;
    for (const QLabel* label : about.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("Vantor, Version 1.0"));
    EXPECT_TRUE(labels.contains(CAboutDlg::BuildLine()));
    EXPECT_TRUE(CAboutDlg::BuildLine().startsWith(Utf8(Expected().buildPrefix)));
    const auto buttons = about.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "OK");
}

TEST(Language, TextsFitTheirBoxes) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    ExpectTextsFit(dlg);
    CAboutDlg about(&dlg);
    ExpectTextsFit(about);
}

} // namespace
