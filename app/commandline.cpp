#include "app/commandline.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// A whole decimal int: digits with an optional sign, nothing before or after.
bool ParseInt(const std::string& text, int* value) {
    if (text.empty() || text.find_first_of(" \t\n\v\f\r") != std::string::npos)
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    *value = static_cast<int>(v);
    return true;
}

bool ParsePortMap(const std::string& text, std::pair<int, std::string>* entry) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals + 1 == text.size())
        return false;
    int number = 0;
    if (!ParseInt(text.substr(0, equals), &number))
        return false;
    *entry = {number, text.substr(equals + 1)};
    return true;
}

bool ParseSize(const std::string& text, int* width, int* height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    int w = 0;
    int h = 0;
    if (!ParseInt(text.substr(0, x), &w) || !ParseInt(text.substr(x + 1), &h))
        return false;
    if (w < 1 || h < 1 || w > MAX_SCREENSHOT_SIDE || h > MAX_SCREENSHOT_SIDE)
        return false;
    *width = w;
    *height = h;
    return true;
}

CommandLine Fail(CommandLine line, const std::string& why) {
    line.error = why;
    return line;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, int startWidth,
                             int startHeight) {
    CommandLine line;
    line.width = startWidth;
    line.height = startHeight;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            line.mode = CommandLine::Help;
            return line;
        }
    }
    bool sizeGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        const std::string value = hasValue ? args[i + 1] : std::string();
        const bool takesValue = arg == "--com" || arg == "--dump" || arg == "--screenshot" ||
                                arg == "--replay" || arg == "--size";
        if (takesValue && !hasValue)
            return Fail(line, arg + " needs a value");
        if (arg == "--version") {
            line.mode = CommandLine::Version;
        } else if (arg == "--com") {
            std::pair<int, std::string> entry;
            if (!ParsePortMap(value, &entry))
                return Fail(line, "--com wants N=PATH, not '" + value + "'");
            line.portMap.push_back(entry);
        } else if (arg == "--dump") {
            if (!line.dumpPath.empty())
                return Fail(line, "--dump is given twice");
            if (value.empty())
                return Fail(line, "--dump needs a file name or -");
            line.dumpPath = value;
        } else if (arg == "--levels") {
            line.levels = true;
        } else if (arg == "--screenshot") {
            if (!line.screenshotPath.empty())
                return Fail(line, "--screenshot is given twice");
            if (value.empty())
                return Fail(line, "--screenshot needs a file name");
            line.screenshotPath = value;
        } else if (arg == "--replay") {
            if (!line.replayPath.empty())
                return Fail(line, "--replay is given twice");
            if (value.empty())
                return Fail(line, "--replay needs a file name or -");
            line.replayPath = value;
        } else if (arg == "--size") {
            if (!ParseSize(value, &line.width, &line.height))
                return Fail(line, "--size wants WxH, each 1 to " +
                                      std::to_string(MAX_SCREENSHOT_SIDE) + ", not '" + value +
                                      "'");
            sizeGiven = true;
        } else {
            return Fail(line, "unknown argument '" + arg + "' (try --help)");
        }
        if (takesValue)
            ++i;
    }
    if (line.mode == CommandLine::Version)
        return line;
    const bool dump = !line.dumpPath.empty();
    const bool shot = !line.screenshotPath.empty();
    if (dump && shot)
        return Fail(line, "--dump and --screenshot cannot be combined");
    if (line.levels && !dump)
        return Fail(line, "--levels belongs to --dump");
    if ((!line.replayPath.empty() || sizeGiven) && !shot)
        return Fail(line, "--replay and --size belong to --screenshot");
    if (dump)
        line.mode = CommandLine::Dump;
    else if (shot)
        line.mode = CommandLine::Screenshot;
    return line;
}

std::string UsageText() {
    return "usage: vantor [--com N=PATH]...\n"
           "       vantor --dump FILE [--levels]\n"
           "       vantor --screenshot OUT.png [--replay FILE] [--size WxH]\n"
           "       vantor --help | --version\n"
           "\n"
           "  --com N=PATH      the COM box's number N opens the device node PATH\n"
           "                    (repeatable); without it N opens /dev/ttyS<N-1>\n"
           "  --dump FILE       decode a capture of the device's byte stream (- for\n"
           "                    standard input) and print one JSON object per frame:\n"
           "                    frame (counted from 1), narrow, peaks, rows\n"
           "  --levels          with --dump: add the frame's 1024 levels in dB\n"
           "  --screenshot OUT  draw the window offscreen and save it as a PNG\n"
           "  --replay FILE     with --screenshot: feed this capture first\n"
           "  --size WxH        with --screenshot: the window's client size in pixels\n"
           "\n"
           "In the window, F1 opens the about box (version and build).\n"
           "\n"
           "Exit status: 0 on success, 1 without a display, 2 for bad arguments or an\n"
           "unreadable file.\n";
}
