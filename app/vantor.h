#pragma once
// The application object: prepares the platform and runs the main window
// modally; the program's working life is that one modal run.
#include "link/portmap.h"

#include <QApplication>

class CVantorApp : public QApplication {
public:
    CVantorApp(int& argc, char** argv);

    // The device nodes the window's COM numbers open.
    void SetPortMap(PortMap ports) { m_ports = std::move(ports); }

    // Runs the main window until it is closed, by "終了", Esc, Enter or the
    // close box, and gives the program's exit code: 0 either way.
    int InitInstance();

private:
    PortMap m_ports;
};
