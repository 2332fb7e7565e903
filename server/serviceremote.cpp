#include "server/serviceremote.h"

#include "app/version.h"

#include <algorithm>
#include <limits>

std::string CServiceRemoteTarget::Identity() const {
    return std::string("Vantor server ") + VANTOR_VERSION;
}

double CServiceRemoteTarget::CentreFrequency() const {
    return m_service.CentreHz().value_or(0.0);
}

RemoteResult CServiceRemoteTarget::SetCentreFrequency(double hz) {
    m_service.SetCentreHz(hz);
    return RemoteResult::Done();
}

double CServiceRemoteTarget::SpanHz() const {
    return m_service.Latest().frame.SpanKHz() * 1000.0;
}

std::vector<double> CServiceRemoteTarget::Levels() const {
    return HasFrame() ? m_service.Latest().shown : std::vector<double>();
}

std::vector<RemotePeak> CServiceRemoteTarget::Peaks() const {
    std::vector<RemotePeak> peaks;
    if (!HasFrame())
        return peaks;
    for (const PeakReading& peak : m_service.Latest().listed)
        peaks.push_back({peak.kHz * 1000.0, peak.level});
    return peaks;
}

std::vector<RemoteMarker> CServiceRemoteTarget::MarkerReadings() const {
    std::vector<RemoteMarker> markers;
    if (!HasFrame())
        return markers;
    const FrameResult& result = m_service.Latest();
    if (result.markerA)
        markers.push_back(
            {'A', result.markerA->bin, result.markerA->kHz * 1000.0, result.markerA->level});
    if (result.markerB)
        markers.push_back(
            {'B', result.markerB->bin, result.markerB->kHz * 1000.0, result.markerB->level});
    return markers;
}

double CServiceRemoteTarget::Floor() const {
    return HasFrame() ? m_service.Latest().Floor() : -std::numeric_limits<double>::infinity();
}

RemoteStatus CServiceRemoteTarget::Status() const {
    const CLiveStream& stream = m_service.Stream();
    RemoteStatus status;
    status.source = m_service.Options().source;
    status.state = CLiveStream::StateName(stream.GetState());
    const LinkHealthStatus health = stream.Health();
    status.framesPerSecond = std::max(health.framesPerSecond, 0.0);
    status.bytesSkipped = static_cast<std::uint64_t>(std::max(health.bytesSkipped, 0LL));
    return status;
}

RemoteResult CServiceRemoteTarget::StartRecording() {
    return RemoteResult::Refused("the service does not record; a Vantor window on its relay can");
}

RemoteResult CServiceRemoteTarget::SetAverage(int frames) {
    ViewOptions options = m_service.Latest().options;
    options.average = frames;
    m_service.Configure(options);
    return RemoteResult::Done();
}

RemoteResult CServiceRemoteTarget::SetRange(const LevelRange& range) {
    ViewOptions options = m_service.Latest().options;
    options.range = range;
    m_service.Configure(options);
    return RemoteResult::Done();
}

RemoteResult CServiceRemoteTarget::SetMarkers(const Markers& markers) {
    ViewOptions options = m_service.Latest().options;
    options.markers = markers;
    m_service.Configure(options);
    return RemoteResult::Done();
}

RemoteResult CServiceRemoteTarget::Reset() {
    m_service.ResetLevels();
    return RemoteResult::Done();
}

RemoteResult CServiceRemoteTarget::Screenshot(const std::string&) {
    return RemoteResult::Refused("the service draws no picture; the page in a browser shows it");
}
