#include "app/program/vantor.h"

#include "app/jobs/quitsignals.h"
#include "app/program/language.h"
#include "app/strings.h"
#include "app/version.h"
#include "app/window/appicon.h"
#include "app/window/vantordlg.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

CVantorApp::CVantorApp(int& argc, char** argv) : QApplication(argc, argv) {
    // No display name: X11 would append it to every title that does not end
    // with it ("Vantor — hold — Vantor"); the titles already name the program.
    setApplicationName(QStringLiteral("vantor"));
    setApplicationVersion(QStringLiteral(VANTOR_VERSION));
    // Lets desktops match the window to the installed vantor.desktop.
    setDesktopFileName(QStringLiteral("vantor"));
    setWindowIcon(VantorIcon());
    // Qt takes the user's locale for the C library as well; the readout,
    // the peak list and --dump print numbers with printf, which must keep
    // the decimal point whatever the locale.
    std::setlocale(LC_NUMERIC, "C");
    UseLanguageOf(QLocale::system());
}

void CVantorApp::UseLanguageOf(const QLocale& locale) {
    removeTranslator(&m_translator);
    const QString file = TranslationFor(locale);
    if (!file.isEmpty() && m_translator.load(file))
        installTranslator(&m_translator);
}

int CVantorApp::InitInstance() {
    CVantorDlg dlg;
    dlg.SetPortMap(m_ports);
    dlg.ApplyDisplay(m_display);
    dlg.SetTriggers(m_triggers.triggers, m_triggers.triggerFrames, m_triggers.centreHz);
    ApplyStartCaptures(std::move(m_start), dlg);
    std::optional<CWindowRemote> remote;
    if (m_remote.Any()) {
        remote.emplace(dlg, m_remote);
        std::string error;
        if (!remote->Start(&error)) {
            std::fprintf(stderr, "vantor: %s\n", error.c_str());
            return 2;
        }
    }
    // A box open over the window runs a loop of its own, which rejecting
    // the window alone would leave waiting for an answer: the boxes are
    // answered as Esc would, top first, and the window is asked again once
    // they are gone, in case an answer opened another.
    std::function<void()> quit;
    quit = [&dlg, &quit] {
        QWidget* top = QApplication::activeModalWidget();
        if (top != nullptr && top != &dlg) {
            if (auto* box = qobject_cast<QDialog*>(top))
                box->reject();
            else
                top->close();
            QTimer::singleShot(0, &dlg, quit);
            return;
        }
        dlg.reject();
    };
    const CQuitOnSignals quitOnSignals([&quit] { quit(); });
    dlg.exec();
    return 0;
}
