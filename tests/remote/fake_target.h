#pragma once
// A program behind the remote-control protocol whose state a test sets and
// reads: what it shows, and what the commands asked of it.
#include "remote/remotetarget.h"

#include <cmath>
#include <string>
#include <vector>

class CFakeTarget : public IRemoteTarget {
public:
    double centre = 0.0;
    double span = 250000.0;
    std::vector<double> levels;
    std::vector<RemotePeak> peaks;
    std::vector<RemoteMarker> markers;
    double floor = -INFINITY;
    RemoteStatus status;
    bool recording = false;
    int average = 0;
    LevelRange range;
    Markers markersSet;
    int resets = 0;
    std::vector<std::string> screenshots;
    // When set, every request that changes something is refused with it.
    std::string refusal;

    std::string Identity() const override { return "Vantor 9.9"; }
    double CentreFrequency() const override { return centre; }
    RemoteResult SetCentreFrequency(double hz) override {
        return Apply([&] { centre = hz; });
    }
    double SpanHz() const override { return span; }
    std::vector<double> Levels() const override { return levels; }
    std::vector<RemotePeak> Peaks() const override { return peaks; }
    std::vector<RemoteMarker> MarkerReadings() const override { return markers; }
    double Floor() const override { return floor; }
    RemoteStatus Status() const override { return status; }
    bool Recording() const override { return recording; }
    RemoteResult StartRecording() override {
        return Apply([&] { recording = true; });
    }
    RemoteResult StopRecording() override {
        return Apply([&] { recording = false; });
    }
    RemoteResult SetAverage(int frames) override {
        return Apply([&] { average = frames; });
    }
    RemoteResult SetRange(const LevelRange& r) override {
        return Apply([&] { range = r; });
    }
    RemoteResult SetMarkers(const Markers& m) override {
        return Apply([&] { markersSet = m; });
    }
    RemoteResult Reset() override {
        return Apply([&] { ++resets; });
    }
    RemoteResult Screenshot(const std::string& name) override {
        return Apply([&] { screenshots.push_back(name); });
    }

private:
    template <typename Change> RemoteResult Apply(Change change) {
        if (!refusal.empty())
            return RemoteResult::Refused(refusal);
        change();
        return RemoteResult::Done();
    }
};
