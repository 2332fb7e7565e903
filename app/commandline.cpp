#include "app/commandline.h"

#include "app/keys.h"
#include "link/capture_playback.h"
#include "link/netaddress.h"
#include "plot/binrange.h"
#include "plot/levelaverage.h"

#include <QCommandLineParser>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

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

bool ParsePortEntry(const std::string& text, PortMap* ports) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals + 1 == text.size())
        return false;
    int number = 0;
    if (!ParseInt(text.substr(0, equals), &number) || number < 1)
        return false;
    const std::string target = text.substr(equals + 1);
    NetAddress address;
    if (target.rfind(TCP_SCHEME, 0) == 0 &&
        !ParseHostPort(target.substr(sizeof TCP_SCHEME - 1), address))
        return false;
    ports->Map(number, target);
    return true;
}

bool ParseSpeed(const QString& text, double* speed) {
    bool ok = false;
    // QString reads the C locale's decimal point, whatever the user's.
    const double value = text.trimmed() == text ? text.toDouble(&ok) : 0.0;
    if (!ok || !(value >= CCapturePlayback::MIN_SPEED && value <= CCapturePlayback::MAX_SPEED))
        return false;
    *speed = value;
    return true;
}

bool ParseSize(const std::string& text, int* width, int* height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos || text.find_first_not_of("0123456789x") != std::string::npos)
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

// A decimal number such as 2 or 1.25, from MIN_SCALE to MAX_SCALE.
bool ParseScale(const std::string& text, double* scale) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !(v >= MIN_SCALE && v <= MAX_SCALE))
        return false;
    *scale = v;
    return true;
}

// A frequency in Hz, such as 433920000 or 433.92e6, the C locale's way.
bool ParseFrequency(const std::string& text, std::optional<double>* hz) {
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos)
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v) ||
        std::fabs(v) > MAX_CENTER_FREQUENCY)
        return false;
    *hz = v;
    return true;
}

// " classic, turbo, ..." for a message or the help.
std::string ColorMapNames() {
    std::string names;
    for (const ColorMap map : kColorMaps)
        names += (names.empty() ? " " : ", ") + std::string(ColorMapName(map));
    return names;
}

// The options, each with the text --help shows for it. A new option is one
// entry here and its reading in ParseCommandLine.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{QStringLiteral("version"),
                               QStringLiteral("Show the program's version and exit.")};
    QCommandLineOption com{QStringLiteral("com"),
                           QStringLiteral("The COM box's number N opens the device node PATH, "
                                          "or reads the stream from a TCP server with "
                                          "tcp:HOST:PORT (repeatable); without it N opens "
                                          "/dev/ttyS<N-1>."),
                           QStringLiteral("N=PATH")};
    QCommandLineOption listPorts{
        QStringLiteral("list-ports"),
        QStringLiteral("List the serial ports present, with their stable names under "
                       "/dev/serial/by-id and USB adapters' ids and names, and exit.")};
    QCommandLineOption dump{QStringLiteral("dump"),
                            QStringLiteral("Decode a capture of the device's byte stream (- for "
                                           "standard input) and print one JSON object per "
                                           "frame: frame (counted from 1), narrow, peaks, rows."),
                            QStringLiteral("FILE")};
    QCommandLineOption levels{QStringLiteral("levels"),
                              QStringLiteral("With --dump: add the frame's 1024 levels in dB.")};
    QCommandLineOption screenshot{
        QStringLiteral("screenshot"),
        QStringLiteral("Draw the window offscreen and save it as a PNG, or in "
                       "the format OUT's extension names (.jpg, .bmp)."),
        QStringLiteral("OUT")};
    QCommandLineOption replay{QStringLiteral("replay"),
                              QStringLiteral("With --screenshot: feed this capture (- for standard "
                                             "input) first."),
                              QStringLiteral("FILE")};
    QCommandLineOption size{
        QStringLiteral("size"),
        QStringLiteral("With --screenshot: the window's client size in logical pixels."),
        QStringLiteral("WxH")};
    QCommandLineOption scale{
        QStringLiteral("scale"),
        QStringLiteral("Device pixels per logical pixel, 0.5 to 4 (2 for a 200 % screen), in "
                       "place of the screen's own scale and QT_SCALE_FACTOR."),
        QStringLiteral("S")};

    QCommandLineOption record{
        QStringLiteral("record"),
        QStringLiteral("Record the device's byte stream from the moment of connecting into FILE, "
                       "a new file (an existing one is never overwritten)."),
        QStringLiteral("FILE")};
    QCommandLineOption play{QStringLiteral("play"),
                            QStringLiteral("Open the window on a capture instead of a device, "
                                           "played at the line rate (23040 bytes/s)."),
                            QStringLiteral("FILE")};
    QCommandLineOption speed{
        QStringLiteral("speed"),
        QStringLiteral("With --play: X times the line rate, from 0.1 to 1000."),
        QStringLiteral("X")};
    QCommandLineOption loop{QStringLiteral("loop"),
                            QStringLiteral("With --play: start again at the end.")};

    QCommandLineOption exportSigmf{
        QStringLiteral("export"),
        QStringLiteral("Write a capture's frames as a SigMF recording (OUT.sigmf-data, "
                       "OUT.sigmf-meta) that other SDR tools open, with each frame's time where "
                       "the capture has them and its three peaks as annotations."),
        QStringLiteral("CAPTURE")};
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("With --export: the recording's name OUT, without "
                                             "extension; new files only (default: the capture's "
                                             "name without its extension, inside OUT when OUT "
                                             "is a folder)."),
                              QStringLiteral("OUT")};
    QCommandLineOption centerFrequency{
        QStringLiteral("center-frequency"),
        QStringLiteral("With --export: the receiver's centre frequency in Hz, written to the "
                       "recording; the peaks' edges are then absolute frequencies."),
        QStringLiteral("HZ")};
    QCommandLineOption noAnnotations{
        QStringLiteral("no-annotations"),
        QStringLiteral("With --export: leave out the peaks' annotations.")};
    QCommandLineOption csv{QStringLiteral("csv"),
                           QStringLiteral("With --dump: comma-separated values, one row per frame "
                                          "after a header row, in place of JSON.")};
    QCommandLineOption annotate{
        QStringLiteral("annotate"),
        QStringLiteral("With --screenshot: add a caption strip under the picture with the time, "
                       "the capture, the span and the display settings.")};
    QCommandLineOption colorMap{QStringLiteral("colormap"),
                                QString::fromStdString("The waterfall's colours, one of" +
                                                       ColorMapNames() +
                                                       "; the first is the default."),
                                QStringLiteral("NAME")};
    QCommandLineOption waterfallTime{
        QStringLiteral("waterfall-time"),
        QStringLiteral("Show the time of the waterfall's lines along its left edge.")};

    QCommandLineOption average{
        QStringLiteral("average"),
        QStringLiteral("Show the spectrum averaged in power over the last N frames, 2 to 1000."),
        QStringLiteral("N")};
    QCommandLineOption maxHold{QStringLiteral("max-hold"),
                               QStringLiteral("Add each bin's largest level since the start.")};
    QCommandLineOption minHold{QStringLiteral("min-hold"),
                               QStringLiteral("Add each bin's smallest level since the start.")};
    QCommandLineOption snr{QStringLiteral("snr"),
                           QStringLiteral("Add the noise floor (the median level) and each "
                                          "listed peak's level and distance from it.")};
    QCommandLineOption range{
        QStringLiteral("range"),
        QStringLiteral("The levels from the spectrum's bottom to its top edge, in dB (-200 to "
                       "300; 0:150 unless given)."),
        QStringLiteral("BOTTOM:TOP")};
    QCommandLineOption markers{
        QStringLiteral("markers"),
        QStringLiteral("Markers A and B on these bins (0 to 1023, the centre 512), B optional."),
        QStringLiteral("A[,B]")};

    void AddTo(QCommandLineParser& parser) const {
        parser.addOptions({help, version, com, listPorts, dump, levels, screenshot, replay, size,
                           scale, record, play, speed, loop});
        parser.addOptions({exportSigmf, output, centerFrequency, noAnnotations, csv, annotate});
        parser.addOptions({colorMap, waterfallTime});
        parser.addOptions({average, maxHold, minHold, snr, range, markers});
    }
};

const char* const kSynopsis =
    "usage: vantor [--com N=PATH|N=tcp:HOST:PORT]... [--scale S] [--record FILE]\n"
    "       vantor --play FILE [--speed X] [--loop] [--scale S]\n"
    "       vantor --list-ports\n"
    "       vantor --dump FILE [--levels] [--average N] [--max-hold] [--min-hold] [--snr]\n"
    "       vantor --dump FILE --csv [--levels]\n"
    "       vantor --screenshot OUT.png [--replay FILE] [--size WxH] [--scale S] [--annotate] "
    "[--colormap NAME] [--waterfall-time]\n"
    "       vantor --export CAPTURE [-o OUT] [--center-frequency HZ] [--no-annotations]\n"
    "       vantor --help | --version\n";

const char* const kKeysHeading = "Keys in the window:\n";

const char* const kExitStatus =
    "Exit status: 0 on success, 1 without a display, 2 for bad arguments or an\n"
    "unreadable file.\n";

std::string Bytes(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

// The one value of an option that may be given once; false when given twice.
bool Single(const QCommandLineParser& parser, const QCommandLineOption& option,
            std::string* value) {
    const QStringList values = parser.values(option);
    if (values.size() > 1)
        return false;
    if (!values.isEmpty())
        *value = Bytes(values.front());
    return true;
}

std::string Decibels(double level) {
    return std::to_string(static_cast<int>(level));
}

CommandLine Fail(CommandLine line, const std::string& why) {
    line.error = why;
    return line;
}

// An option given with one that does a whole job of its own, such as
// --list-ports; empty when there is none.
std::string OtherOption(const QCommandLineParser& parser, const QCommandLineOption& alone) {
    for (const QString& name : parser.optionNames()) {
        if (!alone.names().contains(name))
            return "--" + Bytes(name);
    }
    return {};
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, int startWidth,
                             int startHeight) {
    CommandLine line;
    line.width = startWidth;
    line.height = startHeight;

    const Options options;
    QCommandLineParser parser;
    options.AddTo(parser);
    QStringList arguments{QStringLiteral("vantor")};
    for (const std::string& arg : args)
        arguments << QFile::decodeName(QByteArray::fromStdString(arg));
    const bool parsed = parser.parse(arguments);
    // Help is given whatever else the line holds.
    if (parser.isSet(options.help)) {
        line.mode = CommandLine::Help;
        return line;
    }
    if (!parsed)
        return Fail(line, parser.errorText().toStdString() + " (try --help)");
    if (!parser.positionalArguments().isEmpty())
        return Fail(line, "unknown argument '" + Bytes(parser.positionalArguments().front()) +
                              "' (try --help)");
    for (const QCommandLineOption* alone : {&options.version, &options.listPorts}) {
        const std::string other = parser.isSet(*alone) ? OtherOption(parser, *alone) : "";
        if (!other.empty())
            return Fail(line,
                        "--" + Bytes(alone->names().back()) + " cannot be combined with " + other);
    }
    if (parser.isSet(options.version)) {
        line.mode = CommandLine::Version;
        return line;
    }

    for (const QString& entry : parser.values(options.com)) {
        if (!ParsePortEntry(Bytes(entry), &line.portMap))
            return Fail(line, "--com wants N=PATH or N=tcp:HOST:PORT with N from 1, not '" +
                                  Bytes(entry) + "'");
    }
    if (parser.isSet(options.listPorts)) {
        line.mode = CommandLine::ListPorts;
        return line;
    }
    if (!Single(parser, options.dump, &line.dumpPath))
        return Fail(line, "--dump is given twice");
    if (parser.isSet(options.dump) && line.dumpPath.empty())
        return Fail(line, "--dump needs a file name or -");
    line.levels = parser.isSet(options.levels);
    if (!Single(parser, options.screenshot, &line.screenshotPath))
        return Fail(line, "--screenshot is given twice");
    if (parser.isSet(options.screenshot) && line.screenshotPath.empty())
        return Fail(line, "--screenshot needs a file name");
    if (!Single(parser, options.replay, &line.replayPath))
        return Fail(line, "--replay is given twice");
    if (parser.isSet(options.replay) && line.replayPath.empty())
        return Fail(line, "--replay needs a file name or -");
    const bool sizeGiven = parser.isSet(options.size);
    for (const QString& size : parser.values(options.size)) {
        if (!ParseSize(Bytes(size), &line.width, &line.height))
            return Fail(line, "--size wants WxH, each 1 to " + std::to_string(MAX_SCREENSHOT_SIDE) +
                                  ", not '" + Bytes(size) + "'");
    }
    std::string scale;
    if (!Single(parser, options.scale, &scale))
        return Fail(line, "--scale is given twice");
    if (parser.isSet(options.scale) && !ParseScale(scale, &line.scale))
        return Fail(line, "--scale wants a number from 0.5 to 4, not '" + scale + "'");

    if (!Single(parser, options.record, &line.recordPath))
        return Fail(line, "--record is given twice");
    if (parser.isSet(options.record) && line.recordPath.empty())
        return Fail(line, "--record needs a file name");
    if (!Single(parser, options.play, &line.playPath))
        return Fail(line, "--play is given twice");
    if (parser.isSet(options.play) && line.playPath.empty())
        return Fail(line, "--play needs a file name");
    for (const QString& speed : parser.values(options.speed)) {
        if (!ParseSpeed(speed, &line.speed))
            return Fail(line,
                        "--speed wants a number from 0.1 to 1000, not '" + Bytes(speed) + "'");
    }
    line.loop = parser.isSet(options.loop);
    const bool play = parser.isSet(options.play);
    if ((parser.isSet(options.speed) || line.loop) && !play)
        return Fail(line, "--speed and --loop belong to --play");
    if (play && parser.isSet(options.record))
        return Fail(line, "--record records a device; it cannot be combined with --play");

    std::string average;
    if (!Single(parser, options.average, &average))
        return Fail(line, "--average is given twice");
    if (parser.isSet(options.average) &&
        (!ParseInt(average, &line.view.average) || line.view.average < CLevelAverage::MIN_FRAMES ||
         line.view.average > CLevelAverage::MAX_FRAMES))
        return Fail(line, "--average wants a whole number from " +
                              std::to_string(CLevelAverage::MIN_FRAMES) + " to " +
                              std::to_string(CLevelAverage::MAX_FRAMES) + ", not '" + average +
                              "'");
    line.view.maxHold = parser.isSet(options.maxHold);
    line.view.minHold = parser.isSet(options.minHold);
    line.view.snr = parser.isSet(options.snr);
    std::string range;
    if (!Single(parser, options.range, &range))
        return Fail(line, "--range is given twice");
    if (parser.isSet(options.range) && !ParseLevelRange(range, &line.view.range))
        return Fail(line, "--range wants BOTTOM:TOP in dB, BOTTOM below TOP, each from " +
                              Decibels(LevelRange::LOWEST) + " to " +
                              Decibels(LevelRange::HIGHEST) + ", not '" + range + "'");
    std::string markers;
    if (!Single(parser, options.markers, &markers))
        return Fail(line, "--markers is given twice");
    if (parser.isSet(options.markers) && !ParseMarkers(markers, BIN_COUNT, &line.view.markers))
        return Fail(line, "--markers wants A or A,B, bins from 0 to " +
                              std::to_string(BIN_COUNT - 1) + ", not '" + markers + "'");
    std::string colorMap;
    if (!Single(parser, options.colorMap, &colorMap))
        return Fail(line, "--colormap is given twice");
    if (parser.isSet(options.colorMap)) {
        const std::optional<ColorMap> map = ColorMapByName(colorMap);
        if (!map)
            return Fail(line,
                        "--colormap wants one of" + ColorMapNames() + ", not '" + colorMap + "'");
        line.colorMap = *map;
    }
    line.waterfallTime = parser.isSet(options.waterfallTime);
    if ((parser.isSet(options.colorMap) || line.waterfallTime) && parser.isSet(options.dump))
        return Fail(line, "--colormap and --waterfall-time have no use with --dump");

    const bool dump = parser.isSet(options.dump);
    const bool shot = parser.isSet(options.screenshot);
    if ((dump || shot) && (play || parser.isSet(options.record)))
        return Fail(line,
                    "--play and --record belong to the window, not to --dump or --screenshot");
    if (dump && shot)
        return Fail(line, "--dump and --screenshot cannot be combined");
    if (line.levels && !dump)
        return Fail(line, "--levels belongs to --dump");
    if ((!line.replayPath.empty() || sizeGiven) && !shot)
        return Fail(line, "--replay and --size belong to --screenshot");
    if (line.scale > 0 && dump)
        return Fail(line, "--scale has no use with --dump");
    if ((parser.isSet(options.range) || parser.isSet(options.markers)) && dump)
        return Fail(line, "--range and --markers have no use with --dump");
    // Taking the data elsewhere.
    const bool exporting = parser.isSet(options.exportSigmf);
    if (!Single(parser, options.exportSigmf, &line.exportPath) ||
        !Single(parser, options.output, &line.exportOut))
        return Fail(line, "--export and --output are each given once");
    if (exporting && line.exportPath.empty())
        return Fail(line, "--export needs a capture's file name or -");
    if (parser.isSet(options.output) && line.exportOut.empty())
        return Fail(line, "--output needs a name");
    std::string frequency;
    if (!Single(parser, options.centerFrequency, &frequency))
        return Fail(line, "--center-frequency is given twice");
    if (parser.isSet(options.centerFrequency) && !ParseFrequency(frequency, &line.centerFrequency))
        return Fail(line, "--center-frequency wants a frequency in Hz such as 433.92e6, not '" +
                              frequency + "'");
    line.annotations = !parser.isSet(options.noAnnotations);
    if (!exporting && (parser.isSet(options.output) || line.centerFrequency || !line.annotations))
        return Fail(line, "--output, --center-frequency and --no-annotations belong to --export");
    if (exporting && (dump || shot || play || parser.isSet(options.record) || line.scale > 0))
        return Fail(line, "--export stands alone: no --dump, --screenshot, --play, --record or "
                          "--scale with it");
    // The export writes the decoded samples as they are: what the window
    // shows of them, or the port it reads, has no part in it.
    for (const QCommandLineOption* unused :
         {&options.com, &options.average, &options.maxHold, &options.minHold, &options.snr,
          &options.range, &options.markers, &options.colorMap, &options.waterfallTime}) {
        if (exporting && parser.isSet(*unused))
            return Fail(line, "--" + unused->names().constLast().toStdString() +
                                  " has no use with --export, which writes the samples as they "
                                  "are");
    }
    if (exporting && line.exportPath == "-" && line.exportOut.empty())
        return Fail(line, "--export - needs --output OUT");
    line.csv = parser.isSet(options.csv);
    if (line.csv && !dump)
        return Fail(line, "--csv belongs to --dump");
    line.annotate = parser.isSet(options.annotate);
    if (line.annotate && !shot)
        return Fail(line, "--annotate belongs to --screenshot");
    if (exporting) {
        line.mode = CommandLine::Export;
        return line;
    }

    if (dump)
        line.mode = CommandLine::Dump;
    else if (shot)
        line.mode = CommandLine::Screenshot;
    return line;
}

std::string UsageText() {
    const Options options;
    QCommandLineParser parser;
    options.AddTo(parser);
    // The parser's own text opens with a usage line of its own; the option
    // list after it is what is kept.
    const QString text = parser.helpText();
    const qsizetype list = text.indexOf(QStringLiteral("Options:"));
    return std::string(kSynopsis) + "\n" + (list >= 0 ? text.mid(list) : text).toStdString() +
           "\n" + kKeysHeading + KeyHelpText(2).toStdString() + "\n" + kExitStatus;
}
