#pragma once
// The about box: the icon, the program's name and version, and the build.
#include <QDialog>

class QLabel;

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // The second line: which build this is.
    static QString BuildLine();
};
