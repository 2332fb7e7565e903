#pragma once
// What the remote-control protocol asks of the program. The window (or a
// headless job) implements it; the tests use a fake. Every request that can
// fail says why in a reason the client may read.
#include "plot/levelrange.h"
#include "plot/markers.h"

#include <cstdint>
#include <string>
#include <vector>

struct RemoteResult {
    bool ok = true;
    std::string reason; // empty when ok

    static RemoteResult Done() { return {}; }
    static RemoteResult Refused(std::string why) { return {false, std::move(why)}; }
};

// A listed peak: its distance from the centre in Hz and its level in dB.
struct RemotePeak {
    double offsetHz = 0.0;
    double level = 0.0;
};

// A marker as shown: its name ('A' or 'B'), its bin, the bin's distance from
// the centre in Hz and its level in dB.
struct RemoteMarker {
    char name = 'A';
    int bin = 0;
    double offsetHz = 0.0;
    double level = 0.0;
};

// How the stream is doing, as the title says it.
struct RemoteStatus {
    std::string source; // the node or tcp:HOST:PORT, a capture's name, or empty
    std::string state;  // e.g. "receiving", "playing", "lost: ...", "idle"
    double framesPerSecond = 0.0;
    std::uint64_t bytesSkipped = 0;
    std::string recording; // the capture being recorded, or empty
};

class IRemoteTarget {
public:
    virtual ~IRemoteTarget() = default;

    // The program's name and version, for the identification command.
    virtual std::string Identity() const = 0;

    // The centre frequency in Hz; 0 while none is set (offsets only).
    virtual double CentreFrequency() const = 0;
    // A positive, finite frequency: the program may refuse one beyond its
    // own limits.
    virtual RemoteResult SetCentreFrequency(double hz) = 0;
    // The frequency span the spectrum's bins cover, in Hz.
    virtual double SpanHz() const = 0;

    // The levels of the trace as shown in dB (the average while averaging),
    // one per bin; empty while the program shows none.
    virtual std::vector<double> Levels() const = 0;
    virtual std::vector<RemotePeak> Peaks() const = 0;
    virtual std::vector<RemoteMarker> MarkerReadings() const = 0;
    // The noise floor of the shown trace in dB; minus infinity without one.
    virtual double Floor() const = 0;
    virtual RemoteStatus Status() const = 0;

    virtual bool Recording() const = 0;
    // Starts a recording under a new dated name, as the recording key does;
    // starting while recording changes nothing and succeeds.
    virtual RemoteResult StartRecording() = 0;
    virtual RemoteResult StopRecording() = 0;

    // 0 switches averaging off; otherwise CLevelAverage's frame limits hold.
    virtual RemoteResult SetAverage(int frames) = 0;
    virtual RemoteResult SetRange(const LevelRange& range) = 0;
    virtual RemoteResult SetMarkers(const Markers& markers) = 0;
    // Starts the average and the holds afresh, as the reset key does.
    virtual RemoteResult Reset() = 0;
    // Writes the window's picture as `name` (a plain file name, checked by
    // IsPlainFileName) into the pictures folder, never replacing a file.
    virtual RemoteResult Screenshot(const std::string& name) = 0;
};
