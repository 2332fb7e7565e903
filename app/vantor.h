#pragma once
// The application object: prepares the platform and runs the main window
// modally; the program's working life is that one modal run.
#include <QApplication>

class CVantorApp : public QApplication {
public:
    CVantorApp(int& argc, char** argv);

    // Runs the main window until it is closed, by "終了", Esc, Enter or the
    // close box, and gives the program's exit code: 0 either way.
    int InitInstance();
};
