#pragma once
// The window's links to the station's other tools: the remote-control port
// (--remote), the centre frequency (--center-frequency, the port's "F") and
// the radio followed for it (--follow-rig, --rig-offset). None of it exists
// unless one of those options is given.
#include "app/window/remotetargetwindow.h"
#include "remote/net/remoteserver.h"
#include "remote/net/rigfollower.h"

#include <optional>
#include <string>

struct RemoteOptions {
    std::string listen;       // --remote [ADDR:]PORT
    std::string rig;          // --follow-rig HOST:PORT
    double rigOffsetHz = 0.0; // --rig-offset HZ
    // --center-frequency HZ: the centre itself is a view option; given, the
    // title names it.
    bool centreGiven = false;

    bool Any() const { return !listen.empty() || !rig.empty() || centreGiven; }
};

class CWindowRemote {
public:
    CWindowRemote(CVantorDlg& dlg, const RemoteOptions& options);
    CWindowRemote(const CWindowRemote&) = delete;
    CWindowRemote& operator=(const CWindowRemote&) = delete;
    ~CWindowRemote();

    // Opens the port and starts following the rig, as the options ask.
    // False, with the reason in `error`, when the port cannot be had.
    bool Start(std::string* error);
    // The port listened on (the one chosen for port 0), or 0.
    quint16 Port() const { return m_server.Port(); }
    const CWindowRemoteTarget& Target() const { return m_target; }

private:
    QString TitlePart() const;

    CVantorDlg& m_dlg;
    RemoteOptions m_options;
    CWindowRemoteTarget m_target;
    CRemoteServer m_server;
    CRigFollower m_follower;
};
