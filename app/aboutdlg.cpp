#include "app/aboutdlg.h"

#include "app/appicon.h"
#include "app/dialogunits.h"
#include "app/keys.h"
#include "app/strings.h"
#include "app/version.h"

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

    // The window's keys, below everything above, which keeps its place: the
    // box grows by what the list needs.
    auto* keys = new QLabel(KeyHelpTable(), this);
    keys->setTextFormat(Qt::RichText);
    keys->setWordWrap(true);
    const QRect keysBox = DluRect(14, ABOUT_HEIGHT_DLU, ABOUT_WIDTH_DLU - 28, 0);
    keys->setGeometry(keysBox.x(), keysBox.y(), keysBox.width(),
                      keys->heightForWidth(keysBox.width()));
    setFixedSize(DluToPixelsX(ABOUT_WIDTH_DLU), keys->geometry().bottom() + 1 + DluToPixelsY(7));
}

QString CAboutDlg::BuildLine() {
    return UiText(TEXT_ABOUT_BUILD).arg(QStringLiteral(VANTOR_VERSION));
}
