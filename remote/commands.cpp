#include "remote/commands.h"

#include "plot/binrange.h"
#include "plot/levelaverage.h"
#include "remote/arguments.h"
#include "remote/dumpstate.h"
#include "remote/filename.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

using Words = std::vector<std::string_view>;

// The largest frequency a client may set; far above any receiver's, and
// exactly representable so that "f" gives back what "F" set.
constexpr double kMaxFrequency = 1e15;

constexpr char kDone[] = "RPRT 0\n";
constexpr char kFailed[] = "RPRT 1\n";

Words Split(std::string_view line) {
    Words words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        std::size_t end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos)
            end = line.size();
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

std::string Arg(const Words& words, std::size_t i) {
    return i < words.size() ? std::string(words[i]) : std::string();
}

bool SameWord(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

template <typename... Args> std::string Format(const char* format, Args... args) {
    char text[128];
    const int n = std::snprintf(text, sizeof text, format, args...);
    return n < 0 ? std::string() : std::string(text, std::min<int>(n, sizeof text - 1));
}

// gqrx's plain codes for its own (rigctl) commands.
std::string Report(const RemoteResult& result) {
    return result.ok ? kDone : kFailed;
}

// Vantor's commands also say why they failed, on the same line; a reason
// never breaks the line.
std::string Explain(const RemoteResult& result) {
    if (result.ok)
        return kDone;
    std::string reason = result.reason;
    std::replace_if(
        reason.begin(), reason.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return "RPRT 1 " + reason + "\n";
}

std::string OneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

const RemoteResult kNoFrame = RemoteResult::Refused("no frame yet");

// ---- rigctl's commands, as gqrx answers them ----

std::string GetFrequency(IRemoteTarget& target, const Words&) {
    return Format("%.0f\n", target.CentreFrequency());
}

std::string SetFrequency(IRemoteTarget& target, const Words& words) {
    double hz = 0.0;
    if (words.size() < 2 || !ParseDecimal(words[1], &hz) || !(hz > 0.0) || hz > kMaxFrequency)
        return kFailed;
    return Report(target.SetCentreFrequency(hz));
}

std::string GetMode(IRemoteTarget& target, const Words&) {
    return std::string(REMOTE_MODE) + "\n" + Format("%.0f\n", target.SpanHz());
}

// The one mode is accepted (its passband, the span, stays); "?" lists it.
std::string SetMode(IRemoteTarget&, const Words& words) {
    const std::string mode = Arg(words, 1);
    if (mode == "?")
        return std::string(REMOTE_MODE) + "\n";
    return SameWord(mode, REMOTE_MODE) || SameWord(mode, REMOTE_MODE_GQRX) ? kDone : kFailed;
}

std::string Strength(IRemoteTarget& target) {
    const std::vector<double> levels = target.Levels();
    double strongest = -INFINITY;
    for (double level : levels) {
        if (level > strongest)
            strongest = level;
    }
    if (!std::isfinite(strongest))
        return kFailed;
    return Format("%.1f\n", strongest);
}

std::string GetLevel(IRemoteTarget& target, const Words& words) {
    const std::string level = Arg(words, 1);
    if (level == "?")
        return "STRENGTH\n";
    if (level.empty() || SameWord(level, "STRENGTH"))
        return Strength(target);
    return kFailed;
}

constexpr char kFunctions[] = "RECORD\n";

std::string GetFunction(IRemoteTarget& target, const Words& words) {
    const std::string function = Arg(words, 1);
    if (function == "?")
        return kFunctions;
    if (SameWord(function, "RECORD"))
        return target.Recording() ? "1\n" : "0\n";
    return kFailed;
}

std::string SetFunction(IRemoteTarget& target, const Words& words) {
    const std::string function = Arg(words, 1);
    if (function == "?")
        return kFunctions;
    int on = 0;
    if (!SameWord(function, "RECORD") || words.size() != 3 || !ParseWhole(words[2], &on))
        return kFailed;
    return Report(on ? target.StartRecording() : target.StopRecording());
}

std::string GetVfo(IRemoteTarget&, const Words&) {
    return std::string(REMOTE_VFO) + "\n";
}

std::string SetVfo(IRemoteTarget&, const Words& words) {
    const std::string vfo = Arg(words, 1);
    if (vfo == "?")
        return std::string(REMOTE_VFO) + "\n";
    return vfo == REMOTE_VFO ? kDone : kFailed;
}

// ---- Vantor's own ----

std::string GetLevels(IRemoteTarget& target, const Words&) {
    const std::vector<double> levels = target.Levels();
    if (levels.empty())
        return Explain(kNoFrame);
    std::string text;
    text.reserve(levels.size() * 8);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += Format("%.2f", levels[i]);
    }
    return text + "\n";
}

// A count line, then that many lines.
std::string GetPeaks(IRemoteTarget& target, const Words&) {
    const std::vector<RemotePeak> peaks = target.Peaks();
    std::string text = Format("%zu\n", peaks.size());
    for (const RemotePeak& peak : peaks)
        text += Format("%.2f %.2f\n", peak.offsetHz, peak.level);
    return text;
}

std::string GetMarkers(IRemoteTarget& target, const Words&) {
    const std::vector<RemoteMarker> markers = target.MarkerReadings();
    std::string text = Format("%zu\n", markers.size());
    for (const RemoteMarker& m : markers)
        text += Format("%c %d %.2f %.2f\n", m.name, m.bin, m.offsetHz, m.level);
    return text;
}

std::string GetFloor(IRemoteTarget& target, const Words&) {
    const double floor = target.Floor();
    if (!std::isfinite(floor))
        return Explain(kNoFrame);
    return Format("%.2f\n", floor);
}

// Five lines of NAME=VALUE, always the same names in the same order.
std::string GetStatus(IRemoteTarget& target, const Words&) {
    const RemoteStatus status = target.Status();
    return "source=" + OneLine(status.source) + "\n" + "state=" + OneLine(status.state) + "\n" +
           Format("frames_per_second=%.1f\n", status.framesPerSecond) +
           Format("bytes_skipped=%llu\n", static_cast<unsigned long long>(status.bytesSkipped)) +
           "recording=" + OneLine(status.recording) + "\n";
}

std::string SetAverage(IRemoteTarget& target, const Words& words) {
    int frames = 0;
    if (words.size() != 2 || !ParseWhole(words[1], &frames) ||
        (frames != 0 && (frames < CLevelAverage::MIN_FRAMES || frames > CLevelAverage::MAX_FRAMES)))
        return Explain(
            RemoteResult::Refused(Format("wants 0 (off) or a number of frames from %d to %d",
                                         CLevelAverage::MIN_FRAMES, CLevelAverage::MAX_FRAMES)));
    return Explain(target.SetAverage(frames));
}

std::string SetRange(IRemoteTarget& target, const Words& words) {
    LevelRange range;
    if (words.size() != 3 || !ParseLevelRange(Arg(words, 1) + ":" + Arg(words, 2), &range))
        return Explain(RemoteResult::Refused(
            Format("wants BOTTOM TOP in dB, BOTTOM below TOP, both from %g to %g",
                   LevelRange::LOWEST, LevelRange::HIGHEST)));
    return Explain(target.SetRange(range));
}

std::string SetMarkers(IRemoteTarget& target, const Words& words) {
    Markers markers;
    std::string text = Arg(words, 1);
    if (words.size() == 3)
        text += "," + Arg(words, 2);
    if (words.size() < 2 || words.size() > 3 || !ParseMarkers(text, BIN_COUNT, &markers))
        return Explain(RemoteResult::Refused(Format("wants A [B], bins from 0 to %d", LAST_BIN)));
    return Explain(target.SetMarkers(markers));
}

std::string Reset(IRemoteTarget& target, const Words& words) {
    if (words.size() != 1)
        return Explain(RemoteResult::Refused("takes no arguments"));
    return Explain(target.Reset());
}

std::string Screenshot(IRemoteTarget& target, const Words& words) {
    if (words.size() != 2 || !IsPlainFileName(words[1]))
        return Explain(RemoteResult::Refused("wants a file name, not a path"));
    return Explain(target.Screenshot(Arg(words, 1)));
}

using Command = std::function<std::string(IRemoteTarget&, const Words&)>;

const std::map<std::string, Command, std::less<>>& Commands() {
    static const std::map<std::string, Command, std::less<>> commands = {
        {"f", GetFrequency},
        {"F", SetFrequency},
        {"m", GetMode},
        {"M", SetMode},
        {"l", GetLevel},
        {"u", GetFunction},
        {"U", SetFunction},
        {"AOS", [](IRemoteTarget& t, const Words&) { return Report(t.StartRecording()); }},
        {"LOS", [](IRemoteTarget& t, const Words&) { return Report(t.StopRecording()); }},
        {"v", GetVfo},
        {"V", SetVfo},
        {"s", [](IRemoteTarget&, const Words&) { return "0\n" + std::string(REMOTE_VFO) + "\n"; }},
        {"S", [](IRemoteTarget&, const Words&) { return std::string(kFailed); }},
        {"_", [](IRemoteTarget& t, const Words&) { return OneLine(t.Identity()) + "\n"; }},
        {"\\chk_vfo", [](IRemoteTarget&, const Words&) { return std::string("0\n"); }},
        {"\\dump_state", [](IRemoteTarget&, const Words&) { return DumpStateReply(); }},
        {"\\get_powerstat", [](IRemoteTarget&, const Words&) { return std::string("1\n"); }},
        {"\\get_levels", GetLevels},
        {"\\get_peaks", GetPeaks},
        {"\\get_markers", GetMarkers},
        {"\\get_floor", GetFloor},
        {"\\get_status", GetStatus},
        {"\\set_average", SetAverage},
        {"\\set_range", SetRange},
        {"\\set_markers", SetMarkers},
        {"\\reset", Reset},
        {"\\screenshot", Screenshot},
    };
    return commands;
}

} // namespace

RemoteReply RunRemoteCommand(IRemoteTarget& target, std::string_view line) {
    const Words words = Split(line);
    if (words.empty())
        return {};
    if (words[0] == "q" || words[0] == "Q")
        return {std::string(), true};
    const auto command = Commands().find(words[0]);
    if (command == Commands().end())
        return {kFailed};
    return {command->second(target, words)};
}

std::string LineTooLongReply() {
    return kFailed;
}
