#pragma once
// The window behind the remote-control port: what the protocol reads comes
// from the window's stream and spectrum, what it sets goes through the
// window's own commands and view options, as keys and the menu would. The
// centre frequency is one of the view options: the command line, the port
// and the rig followed set it; the title and the views show it.
#include "plot/viewoptions.h"
#include "remote/remotetarget.h"

#include <QString>

#include <optional>

class CVantorDlg;

class CWindowRemoteTarget : public IRemoteTarget {
public:
    explicit CWindowRemoteTarget(CVantorDlg& dlg);

    // The centre for the title; empty while none is known.
    QString CentreTitleText() const;

    std::string Identity() const override;
    double CentreFrequency() const override;
    RemoteResult SetCentreFrequency(double hz) override;
    double SpanHz() const override;
    std::vector<double> Levels() const override;
    std::vector<RemotePeak> Peaks() const override;
    std::vector<RemoteMarker> MarkerReadings() const override;
    double Floor() const override;
    RemoteStatus Status() const override;
    bool Recording() const override;
    RemoteResult StartRecording() override;
    RemoteResult StopRecording() override;
    RemoteResult SetAverage(int frames) override;
    RemoteResult SetRange(const LevelRange& range) override;
    RemoteResult SetMarkers(const Markers& markers) override;
    RemoteResult Reset() override;
    RemoteResult Screenshot(const std::string& name) override;

private:
    double SpanKHz() const;
    RemoteResult SetViewOptions(const ViewOptions& options);

    std::optional<double> Centre() const;

    CVantorDlg& m_dlg;
};
