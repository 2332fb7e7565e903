#pragma once
// Command line of the device simulator: what signal to send, how to damage
// the stream, where to write it and how fast.
#include <cstdint>
#include <string>
#include <vector>

struct SimTone {
    double bins;      // offset from the centre bin, positive = right of centre
    double amplitude; // peak value of re and im
};

// K bytes dropped or inserted in every N-th frame (N >= 1); K == 0 is off.
struct SimDamage {
    int bytes = 0;
    int everyFrames = 0;
};

enum class SimOutput { Stdout, File, Pty, Listen };

struct SimOptions {
    std::vector<SimTone> tones;
    double noise = 0.0;
    uint64_t seed = 1;
    bool narrow = false;
    // Every this many frames the span announced changes to the other one;
    // 0: never.
    long long spanEvery = 0;
    long long frames = -1; // -1: endless
    SimDamage drop;
    SimDamage insert;
    bool fast = false;
    SimOutput output = SimOutput::Stdout;
    std::string outPath;
    // --listen [ADDR:]PORT, as given.
    std::string listenAddress;
    std::string replayPath;
    bool once = false;
    // Write the binary stream to standard output even when it is a terminal.
    bool toTerminal = false;
    bool help = false;
    bool version = false;
};

// Limits on damage, so that a dropped stretch stays inside one payload and an
// insertion cannot grow a frame without bound.
constexpr int SIM_MAX_DROP = 3072;
constexpr int SIM_MAX_INSERT = 65536;
// Amplitudes and offsets used when the command line names no signal. They
// stay inside the window's scope as it first opens, as the device's own
// signal does.
constexpr double SIM_DEFAULT_AMPLITUDE = 30.0;
constexpr double SIM_DEFAULT_TONE_BINS = 64.0;
constexpr double SIM_DEFAULT_NOISE = 0.3;
// The largest sample value (real or imaginary part) whose dot the scope
// shows at the window's start size and gain: its box is 119 pixels square,
// centred on pixel 59, and a dot covers its pixel and the one before it.
constexpr double SIM_SCOPE_REACH = 58.0;

// Parses argv[1..argc-1]: --opt VALUE and --opt=VALUE alike. On failure
// returns false with one line (no newline) naming the option in `error`.
bool ParseSimOptions(int argc, const char* const* argv, SimOptions& options, std::string& error);

// The --help text.
const char* SimUsage();
