#include "app/window/aboutdlg.h"

#include "app/strings.h"
#include "app/version.h"
#include "app/window/appicon.h"
#include "app/window/dialogunits.h"
#include "app/window/keys.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int ABOUT_WIDTH_DLU = 170;
constexpr int ABOUT_HEIGHT_DLU = 62;

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(UiText(TEXT_ABOUT_CAPTION));
    setWindowIcon(VantorIcon());
    setFont(parentWidget() ? parentWidget()->font() : font());

    auto* icon = new QLabel(this);
    const QRect iconBox = DluRect(14, 14, 21, 20);
    icon->setGeometry(iconBox);
    const int side = std::min(iconBox.width(), iconBox.height());
    icon->setPixmap(VantorIcon().pixmap(QSize(side, side), devicePixelRatioF()));

    auto* name = new QLabel(UiText(TEXT_ABOUT_NAME), this);
    name->setGeometry(DluRect(42, 14, 114, 8));
    name->setTextFormat(Qt::PlainText);

    auto* build = new QLabel(BuildLine(), this);
    build->setGeometry(DluRect(42, 26, 114, 8));
    build->setTextFormat(Qt::PlainText);

    auto* ok = new QPushButton(UiText(TEXT_OK), this);
    ok->setGeometry(DluRect(113, 41, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The window's keys, one to a row under everything above, which keeps
    // its place: the box grows down by what the list needs, and a text too
    // long for its row wraps onto more lines.
    const int left = DluToPixelsX(14);
    const int lineHeight = DluToPixelsY(8);
    const int right = DluToPixelsX(ABOUT_WIDTH_DLU - 14);
    int keysWidth = 0;
    for (const KeyHelp& key : KEY_HELP)
        keysWidth = std::max(keysWidth, fontMetrics().horizontalAdvance(key.keys));
    const int actionLeft = left + keysWidth + DluToPixelsX(6);
    int y = DluToPixelsY(ABOUT_HEIGHT_DLU);
    for (const KeyHelp& key : KEY_HELP) {
        auto* keys = new QLabel(QString::fromUtf8(key.keys), this);
        keys->setTextFormat(Qt::PlainText);
        keys->setGeometry(left, y, keysWidth, lineHeight);
        auto* action = new QLabel(UiText(key.text), this);
        action->setTextFormat(Qt::PlainText);
        action->setWordWrap(true);
        const int height = std::max(lineHeight, action->heightForWidth(right - actionLeft));
        action->setGeometry(actionLeft, y, right - actionLeft, height);
        y += height;
    }
    setFixedSize(DluToPixelsX(ABOUT_WIDTH_DLU), y + DluToPixelsY(7));
}

QString CAboutDlg::BuildLine() {
    return UiText(TEXT_ABOUT_BUILD).arg(QStringLiteral(VANTOR_VERSION));
}
