#pragma once
// The remote-control port's view of the service: the latest frame's levels,
// peaks, markers and floor, the source's status, and the centre frequency
// and the pipeline's options to change. The service keeps no recording and
// draws no picture, so those requests are refused with the reason.
#include "remote/remotetarget.h"
#include "server/service.h"

class CServiceRemoteTarget : public IRemoteTarget {
public:
    explicit CServiceRemoteTarget(CService& service) : m_service(service) {}

    std::string Identity() const override;
    double CentreFrequency() const override;
    RemoteResult SetCentreFrequency(double hz) override;
    double SpanHz() const override;
    std::vector<double> Levels() const override;
    std::vector<RemotePeak> Peaks() const override;
    std::vector<RemoteMarker> MarkerReadings() const override;
    double Floor() const override;
    RemoteStatus Status() const override;
    bool Recording() const override { return false; }
    RemoteResult StartRecording() override;
    RemoteResult StopRecording() override { return RemoteResult::Done(); }
    RemoteResult SetAverage(int frames) override;
    RemoteResult SetRange(const LevelRange& range) override;
    RemoteResult SetMarkers(const Markers& markers) override;
    RemoteResult Reset() override;
    RemoteResult Screenshot(const std::string& name) override;

private:
    // True once a frame has been worked out.
    bool HasFrame() const { return m_service.Latest().frame.number > 0; }

    CService& m_service;
};
