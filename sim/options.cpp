#include "sim/options.h"

#include "link/wireformat.h"

#include <cerrno>
#include <cmath>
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
    std::vector<double> tonesKHz, tonesKHzAmplitude;
    bool noiseGiven = false, framesGiven = false, outputGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto bad = [&](const std::string& v, const char* expected) {
            error = "bad value '" + v + "' for " + arg + " (expected " + expected + ")";
            return false;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--tone") {
            SimTone tone{};
            if (!value(v)) {
                return false;
            }
            if (!ParseTone(v, tone.bins, tone.amplitude) || std::fabs(tone.bins) > 512) {
                return bad(v, "BINS[:AMP], |BINS| <= 512, 0 <= AMP <= 131071");
            }
            options.tones.push_back(tone);
        } else if (arg == "--tone-khz") {
            double khz = 0, amplitude = 0;
            if (!value(v)) {
                return false;
            }
            if (!ParseTone(v, khz, amplitude)) {
                return bad(v, "KHZ[:AMP], 0 <= AMP <= 131071");
            }
            tonesKHz.push_back(khz);
            tonesKHzAmplitude.push_back(amplitude);
        } else if (arg == "--noise") {
            if (!value(v)) {
                return false;
            }
            if (!ParseDouble(v, options.noise) || options.noise < 0) {
                return bad(v, "a standard deviation >= 0");
            }
            noiseGiven = true;
        } else if (arg == "--seed") {
            if (!value(v)) {
                return false;
            }
            if (!ParseSeed(v, options.seed)) {
                return bad(v, "an unsigned integer");
            }
        } else if (arg == "--narrow") {
            options.narrow = true;
        } else if (arg == "--frames") {
            if (!value(v)) {
                return false;
            }
            if (!ParseInteger(v, 1, INT64_MAX, options.frames)) {
                return bad(v, "a frame count >= 1");
            }
            framesGiven = true;
        } else if (arg == "--drop") {
            if (!value(v)) {
                return false;
            }
            if (!ParseDamage(v, SIM_MAX_DROP, options.drop)) {
                return bad(v, "K:N, 0 <= K <= 3072, N >= 1");
            }
        } else if (arg == "--insert") {
            if (!value(v)) {
                return false;
            }
            if (!ParseDamage(v, SIM_MAX_INSERT, options.insert)) {
                return bad(v, "K:N, 0 <= K <= 65536, N >= 1");
            }
        } else if (arg == "--fast") {
            options.fast = true;
        } else if (arg == "--out" || arg == "--pty") {
            if (outputGiven) {
                error = "only one of --out and --pty may be given, once";
                return false;
            }
            outputGiven = true;
            if (arg == "--pty") {
                options.output = SimOutput::Pty;
            } else {
                if (!value(options.outPath)) {
                    return false;
                }
                if (options.outPath.empty()) {
                    return bad(options.outPath, "a file name");
                }
                options.output = SimOutput::File;
            }
        } else if (arg == "--replay") {
            if (!value(options.replayPath)) {
                return false;
            }
            if (options.replayPath.empty()) {
                return bad(options.replayPath, "a file name");
            }
        } else if (arg == "--once") {
            options.once = true;
        } else {
            error = "unknown argument '" + arg + "' (see --help)";
            return false;
        }
    }
    const bool replay = !options.replayPath.empty();
    const bool signal = !options.tones.empty() || !tonesKHz.empty() || noiseGiven;
    if (replay && (signal || framesGiven || options.narrow || options.drop.bytes > 0 ||
                   options.insert.bytes > 0)) {
        error = "--replay sends the capture as it is: signal, --narrow, --frames and damage "
                "options do not apply";
        return false;
    }
    if (!replay && options.once) {
        error = "--once applies only to --replay";
        return false;
    }
    const double binKHz = SpanKHz(options.narrow ? 1 : 0) / SAMPLES_PER_FRAME;
    for (size_t t = 0; t < tonesKHz.size(); ++t) {
        const double bins = tonesKHz[t] / binKHz;
        if (std::fabs(bins) > 512) {
            error = "--tone-khz " + std::to_string(tonesKHz[t]) + " lies outside the span";
            return false;
        }
        options.tones.push_back({bins, tonesKHzAmplitude[t]});
    }
    if (!replay && !signal) {
        options.tones.push_back({SIM_DEFAULT_TONE_BINS, SIM_DEFAULT_AMPLITUDE});
        options.noise = SIM_DEFAULT_NOISE;
    }
    return true;
}

const char* SimUsage() {
    return R"(Usage: vantor-sim [OPTIONS]
Writes the byte stream of the Vantor receiver front end: frames of a sync word
and 1024 samples (6147 bytes each), paced at the line rate of 230400 baud 8N1
(23040 bytes/s) unless --fast is given.

Signal (without any of these: --tone 64:1000 --noise 10):
  --tone BINS[:AMP]     a complex tone BINS bins from the centre (positive =
                        right of centre, fractions allowed, |BINS| <= 512),
                        re = AMP cos(2 pi BINS n / 1024), im = AMP sin(...),
                        n counting samples from the start; AMP defaults to 1000.
                        Repeatable; tones add up.
  --tone-khz KHZ[:AMP]  the same, placed by frequency offset in kHz
  --noise LEVEL         white Gaussian noise of standard deviation LEVEL on
                        re and im (default 0 once a tone is given)
  --seed N              noise seed (default 1); equal seeds give equal streams
  --narrow              announce the narrow span (63.476563 kHz); default wide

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
  --pty                 create a pseudo-terminal, print its path as the first
                        line of standard output and write to it; the terminal
                        stays raw and open while no reader is attached (writes
                        wait once its buffer is full)

  -h, --help            this text

Ends with status 0 after the last frame, on SIGINT or SIGTERM and when the
reader goes away; 2 for bad arguments or an unusable file; 1 when writing fails.
)";
}
