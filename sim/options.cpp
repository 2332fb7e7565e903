#include "sim/options.h"

#include "link/netaddress.h"
#include "sim/tcp_server.h"

#include "link/wireformat.h"
#include "sim/demo_signal.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool ParseDouble(const std::string& text, double& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

bool ParseInteger(const std::string& text, long long low, long long high, long long& value) {
    if (text.empty() || text[0] == ' ' || text[0] == '+') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

bool ParseSeed(const std::string& text, uint64_t& value) {
    if (text.empty() || text[0] < '0' || text[0] > '9') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// "X" or "X:AMP"; the amplitude defaults and must be finite and >= 0.
bool ParseTone(const std::string& text, double& where, double& amplitude) {
    const size_t colon = text.find(':');
    amplitude = SIM_DEFAULT_AMPLITUDE;
    if (colon != std::string::npos && (!ParseDouble(text.substr(colon + 1), amplitude) ||
                                       amplitude < 0 || amplitude > MANTISSA_MAX)) {
        return false;
    }
    return ParseDouble(text.substr(0, colon), where);
}

std::string FormatNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool ParseDamage(const std::string& text, int maxBytes, SimDamage& damage) {
    const size_t colon = text.find(':');
    long long bytes = 0, every = 0;
    if (colon == std::string::npos || !ParseInteger(text.substr(0, colon), 0, maxBytes, bytes) ||
        !ParseInteger(text.substr(colon + 1), 1, 1000000000, every)) {
        return false;
    }
    damage.bytes = static_cast<int>(bytes);
    damage.everyFrames = static_cast<int>(every);
    return true;
}

} // namespace

bool ParseSimOptions(int argc, const char* const* argv, SimOptions& options, std::string& error) {
    options = SimOptions{};
    CLI::App app("vantor-sim");
    // The usage text is SimUsage; a value given twice replaces the first.
    app.set_help_flag();
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    std::vector<std::string> tones, tonesKHz;
    std::string noise, seed, frames, drop, insert, spanEvery;
    app.add_flag("-h,--help", options.help);
    app.add_flag("--version", options.version);
    app.add_option("--tone", tones)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--tone-khz", tonesKHz)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--noise", noise);
    app.add_option("--seed", seed);
    app.add_flag("--demo");
    app.add_flag("--narrow", options.narrow);
    app.add_option("--span-every", spanEvery);
    app.add_option("--frames", frames);
    app.add_option("--drop", drop);
    app.add_option("--insert", insert);
    app.add_flag("--fast", options.fast);
    app.add_option("--out", options.outPath);
    app.add_flag("--pty");
    app.add_option("--listen", options.listenAddress);
    app.add_option("--replay", options.replayPath);
    app.add_flag("--once", options.once);
    app.add_flag("--to-terminal", options.toTerminal);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    if (options.help || options.version) {
        return true;
    }

    auto bad = [&](const char* option, const std::string& v, const char* expected) {
        error = "bad value '" + v + "' for " + option + " (expected " + expected + ")";
        return false;
    };
    for (const std::string& v : tones) {
        SimTone tone{};
        if (!ParseTone(v, tone.bins, tone.amplitude) || std::fabs(tone.bins) > 512) {
            return bad("--tone", v, "BINS[:AMP], |BINS| <= 512, 0 <= AMP <= 131071");
        }
        options.tones.push_back(tone);
    }
    std::vector<SimTone> khzTones;
    for (const std::string& v : tonesKHz) {
        SimTone tone{};
        if (!ParseTone(v, tone.bins, tone.amplitude)) {
            return bad("--tone-khz", v, "KHZ[:AMP], 0 <= AMP <= 131071");
        }
        khzTones.push_back(tone);
    }
    const bool noiseGiven = app.count("--noise") > 0;
    if (noiseGiven && (!ParseDouble(noise, options.noise) || options.noise < 0)) {
        return bad("--noise", noise, "a standard deviation >= 0");
    }
    if (app.count("--seed") > 0 && !ParseSeed(seed, options.seed)) {
        return bad("--seed", seed, "an unsigned integer");
    }
    const bool framesGiven = app.count("--frames") > 0;
    if (framesGiven && !ParseInteger(frames, 1, INT64_MAX, options.frames)) {
        return bad("--frames", frames, "a frame count >= 1");
    }
    const bool spanChanges = app.count("--span-every") > 0;
    if (spanChanges && !ParseInteger(spanEvery, 1, INT64_MAX, options.spanEvery)) {
        return bad("--span-every", spanEvery, "a frame count >= 1");
    }
    if (app.count("--drop") > 0 && !ParseDamage(drop, SIM_MAX_DROP, options.drop)) {
        return bad("--drop", drop, "K:N, 0 <= K <= 3072, N >= 1");
    }
    if (app.count("--insert") > 0 && !ParseDamage(insert, SIM_MAX_INSERT, options.insert)) {
        return bad("--insert", insert, "K:N, 0 <= K <= 65536, N >= 1");
    }
    if (app.count("--out") + app.count("--pty") + app.count("--listen") > 1) {
        error = "only one of --out, --pty and --listen may be given, once";
        return false;
    }
    if (app.count("--out") > 0) {
        if (options.outPath.empty()) {
            return bad("--out", options.outPath, "a file name");
        }
        options.output = SimOutput::File;
    } else if (app.count("--pty") > 0) {
        options.output = SimOutput::Pty;
    } else if (app.count("--listen") > 0) {
        NetAddress address;
        if (!ParseListenAddress(options.listenAddress, SIM_LISTEN_DEFAULT_HOST, address)) {
            return bad("--listen", options.listenAddress, "[ADDR:]PORT, PORT 0 to 65535");
        }
        options.output = SimOutput::Listen;
    }
    if (app.count("--replay") > 0 && options.replayPath.empty()) {
        return bad("--replay", options.replayPath, "a file name");
    }

    const bool replay = !options.replayPath.empty();
    const bool signal = !options.tones.empty() || !khzTones.empty() || noiseGiven;
    const bool demo = app.count("--demo") > 0;
    if (demo && (signal || replay)) {
        error = "--demo is a whole signal: --tone, --tone-khz, --noise and --replay do not apply";
        return false;
    }
    if (demo) {
        const SimOptions signal = DemoSignal();
        options.tones = signal.tones;
        options.noise = signal.noise;
        return true;
    }
    if (replay && (signal || framesGiven || options.narrow || spanChanges ||
                   options.drop.bytes > 0 || options.insert.bytes > 0)) {
        error = "--replay sends the capture as it is: signal, --narrow, --span-every, --frames "
                "and damage options do not apply";
        return false;
    }
    if (!replay && options.once) {
        error = "--once applies only to --replay";
        return false;
    }
    const double binKHz = SpanKHz(options.narrow ? 1 : 0) / SAMPLES_PER_FRAME;
    for (const SimTone& tone : khzTones) {
        const double bins = tone.bins / binKHz;
        if (std::fabs(bins) > 512) {
            char span[96];
            std::snprintf(span, sizeof span, " lies outside the span (-%g to %g kHz%s)",
                          512 * binKHz, 512 * binKHz, options.narrow ? ", narrow" : "");
            error = "--tone-khz " + FormatNumber(tone.bins) + span;
            return false;
        }
        options.tones.push_back({bins, tone.amplitude});
    }
    if (!replay && !signal) {
        options.tones.push_back({SIM_DEFAULT_TONE_BINS, SIM_DEFAULT_AMPLITUDE});
        options.noise = SIM_DEFAULT_NOISE;
    }
    return true;
}

namespace {

const char* const kUsage = R"(Usage: vantor-sim [OPTIONS]
Writes the byte stream of the Vantor receiver front end: frames of a sync word
and 1024 samples (6147 bytes each), paced at the line rate of 230400 baud 8N1
(23040 bytes/s) unless --fast is given.

Signal (without any of these: --tone 64:30 --noise 0.3):
  --tone BINS[:AMP]     a complex tone BINS bins from the centre (positive =
                        right of centre, fractions allowed, |BINS| <= 512),
                        re = AMP cos(2 pi BINS n / 1024), im = AMP sin(...),
                        n counting samples from the start; AMP defaults to 30.
                        Repeatable; tones add up.
  --tone-khz KHZ[:AMP]  the same, placed by frequency offset in kHz
  --noise LEVEL         white Gaussian noise of standard deviation LEVEL on
                        re and im (default 0 once a tone is given)
  --demo                the demo signal: tones at +100, -37, +250 and +180
                        bins of amplitude 30, 8, 2 and 0.5 over noise 0.3
  --seed N              noise seed (default 1); equal seeds give equal streams
  --narrow              announce the narrow span (63.476563 kHz); default wide
  --span-every N        change to the other span every N frames (the first N
                        in the span above); tones keep their bins

  The window's scope, at its start size and gain, shows values up to %REACH%
  on each axis: keep the amplitudes' sum plus three times the noise below it.

Stream:
  --frames N            stop after N frames (default: endless)
  --drop K:N            drop K bytes (0..3072) in every N-th frame
  --insert K:N          insert K bytes (0..65536) into every N-th frame
                        Damage sits in the middle of the payload (payload byte
                        3072); inserted bytes are 0x55.
  --fast                no pacing: write as fast as the output takes it

Source:
  --replay FILE         send the raw bytes of FILE instead (a capture), looping
                        at the end; with the same pacing rules
  --once                with --replay: send the file once and stop

Output (default: standard output):
  --out FILE            write to FILE (created or truncated)
  --to-terminal         write to standard output even when it is a terminal
                        (refused otherwise: the stream is binary)
  --pty                 create a pseudo-terminal, print its path as the first
                        line of standard output and write to it; the terminal
                        stays raw and open while no reader is attached (writes
                        wait once its buffer is full)
  --listen [ADDR:]PORT  serve the stream over TCP: every client that connects
                        gets a stream of its own, paced as above; binds to
                        127.0.0.1 unless ADDR is given (port 0: any free port;
                        the first line of standard output says where)

  -h, --help            this text
  --version             the simulator's version

Ends with status 0 after the last frame, on SIGINT or SIGTERM and when the
reader goes away; 2 for bad arguments or an unusable file; 1 when writing fails.
)";

} // namespace

const char* SimUsage() {
    static const std::string text = [] {
        std::string usage = kUsage;
        const std::string mark = "%REACH%";
        usage.replace(usage.find(mark), mark.size(),
                      std::to_string(static_cast<int>(SIM_SCOPE_REACH)));
        return usage;
    }();
    return text.c_str();
}
