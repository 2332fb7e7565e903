#pragma once
// The application object: prepares the platform and runs the main window
// modally; the program's working life is that one modal run.
#include "app/program/remotecontrol.h"
#include "app/program/startcaptures.h"
#include "link/portmap.h"
#include "plot/displaysettings.h"
#include "watch/log_job.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

class CVantorApp : public QApplication {
public:
    // Speaks the language of the user's locale (QLocale::system()).
    CVantorApp(int& argc, char** argv);

    // Shows the texts of windows made from now on in the language that
    // `locale` asks for; Japanese, the texts' own, when no translation fits.
    void UseLanguageOf(const QLocale& locale);

    // The device nodes the window's COM numbers open.
    void SetPortMap(PortMap ports) { m_ports = std::move(ports); }
    // A recording and a capture to play that the window starts with.
    void SetStartCaptures(StartCaptures start) { m_start = std::move(start); }
    // How the window draws its views from the start.
    void SetDisplay(const DisplaySettings& display) { m_display = display; }
    // The remote-control port, the centre frequency and the rig followed.
    void SetRemoteOptions(const RemoteOptions& options) { m_remote = options; }
    // The triggers over the frames shown (--trigger, --trigger-frames, with
    // --center-frequency): only their rules and frames are read.
    void SetTriggers(const LogJobOptions& triggers) { m_triggers = triggers; }

    // Runs the main window until it is closed, by "終了", Esc, Enter or the
    // close box, and gives the program's exit code: 0 either way; 2 when
    // the remote-control port cannot be had.
    int InitInstance();

private:
    QTranslator m_translator;
    PortMap m_ports;
    StartCaptures m_start;
    DisplaySettings m_display;
    RemoteOptions m_remote;
    LogJobOptions m_triggers;
};
