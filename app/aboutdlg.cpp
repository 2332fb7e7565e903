#include "app/aboutdlg.h"

#include "app/appicon.h"
#include "app/dialogunits.h"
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
    setFixedSize(DluToPixelsX(ABOUT_WIDTH_DLU), DluToPixelsY(ABOUT_HEIGHT_DLU));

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
}

QString CAboutDlg::BuildLine() {
    return UiText(TEXT_ABOUT_BUILD).arg(QStringLiteral(VANTOR_VERSION));
}
