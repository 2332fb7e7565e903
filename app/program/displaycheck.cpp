/*
 * Holds back Qt's messages while the platform starts, and turns a fatal one into a single line
 * naming the display with exit status 1. The constructor creates the shared note list before
 * installing the handler that fills it; the destructor restores the earlier handler first, then
 * replays each note through it, or prints it to stderr when there was none.
 */
#include "app/program/displaycheck.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

struct HeldNote {
    QtMsgType type;
    QString message;
};
// Notes that arrive while the platform starts; passed on once it has started.
std::vector<HeldNote>* heldNotes = nullptr;

void OnStartMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        heldNotes->push_back({type, message});
        return;
    }
    std::fprintf(stderr, "vantor: cannot open the display %s\n", DisplayName());
    // _exit skips the normal flushing of stdio streams, so stderr is flushed here first.
    std::fflush(stderr);
    // Qt would abort once the handler returns: end here, as a failure.
    _exit(1);
}

// An empty variable counts as unset, so DisplayName moves on to the next name.
const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

} // namespace

const char* DisplayName() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (const char* value = Variable(name))
            return value;
    }
    return "(none)";
}

CDisplayCheck::CDisplayCheck() {
    heldNotes = new std::vector<HeldNote>;
    m_previous = qInstallMessageHandler(OnStartMessage);
}

CDisplayCheck::~CDisplayCheck() {
    qInstallMessageHandler(m_previous);
    for (const HeldNote& note : *heldNotes) {
        if (m_previous != nullptr)
            m_previous(note.type, QMessageLogContext(), note.message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(note.message));
    }
    delete heldNotes;
    heldNotes = nullptr;
}
