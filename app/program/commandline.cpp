/*
 * Turns the program's arguments into a CommandLine that names one job (help, version, the port
 * list, a cut, a log, a heatmap, an export, a dump or a screenshot) with its settings, or into one
 * that carries an error message. Each argument's bytes become text through ArgumentText so that
 * Qt's parser can read them, and each value read becomes bytes again through Bytes, so file names
 * keep bytes that are not UTF-8. Options holds every option with its help text, and both
 * ParseCommandLine and UsageText build their parser from it. --cut, --log and --heatmap are read
 * by helpers that refuse any option outside their own list; the other options are checked against
 * each other in ParseCommandLine, where the first problem found ends the reading. The helpers
 * report failure as a non-empty reason, which Fail stores as the line's error.
 */
#include "app/program/commandline.h"

#include "app/program/argumentbytes.h"

#include "app/window/keys.h"
#include "capture/capturetime.h"
#include "link/capture_playback.h"
#include "link/netaddress.h"
#include "plot/binrange.h"
#include "plot/levelaverage.h"
#include "remote/net/remoteserver.h"

#include <QCommandLineParser>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// A whole decimal int: digits with an optional sign, nothing before or after.
bool ParseInt(const std::string& text, int* value) {
    // Whitespace is refused anywhere because strtol skips leading whitespace, so " 5" or "\t5"
    // would otherwise read as 5; an empty text has no digits at all.
    if (text.empty() || text.find_first_of(" \t\n\v\f\r") != std::string::npos)
        return false;
    // Cleared first so that ERANGE, if present afterwards, can only have come from this strtol
    // call.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // end at the start means there were no digits ("", "+" or "-"); a character left at end, as in
    // "5x", means trailing text. long may be wider than int, so the range is checked again: on a
    // 64-bit long, "2147483648" reads without ERANGE but is above INT_MAX and fails.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    *value = static_cast<int>(v);
    return true;
}

// Reads one --com value N=TARGET, such as "3=/dev/ttyUSB0", and adds it to the map as number 3
// with target "/dev/ttyUSB0". On failure the map is left as it was.
bool ParsePortEntry(const std::string& text, PortMap* ports) {
    const std::size_t equals = text.find('=');
    // Both "3" (no '=') and "3=" (nothing after it) are refused before any number is read.
    if (equals == std::string::npos || equals + 1 == text.size())
        return false;
    int number = 0;
    // ParseInt accepts a sign, so "+3=..." is read as 3, while "0=..." and "-1=..." fail the lower
    // bound.
    if (!ParseInt(text.substr(0, equals), &number) || number < 1)
        return false;
    // The target is everything after the first '=', so a path that itself holds '=' stays whole.
    const std::string target = text.substr(equals + 1);
    NetAddress address;
    // Only a target that opens with the TCP scheme is checked, as a host and port after the
    // prefix; sizeof less one is the prefix's length without its terminating NUL. Any other target
    // is taken as a path without a check.
    if (target.rfind(TCP_SCHEME, 0) == 0 &&
        !ParseHostPort(target.substr(sizeof TCP_SCHEME - 1), address))
        return false;
    // The map keeps the target's text, scheme and all; the parsed address above serves only as the
    // check and is discarded.
    ports->Map(number, target);
    return true;
}

// Reads a playback speed and writes it only when it lies within CCapturePlayback's bounds.
bool ParseSpeed(const QString& text, double* speed) {
    bool ok = false;
    // QString reads the C locale's decimal point, whatever the user's.
    const double value = text.trimmed() == text ? text.toDouble(&ok) : 0.0;
    // Written as a negated range test so that NaN, for which every comparison is false, fails as
    // well.
    if (!ok || !(value >= CCapturePlayback::MIN_SPEED && value <= CCapturePlayback::MAX_SPEED))
        return false;
    *speed = value;
    return true;
}

// Reads --size as WxH, for example "800x600" giving width 800 and height 600; both outputs are
// written only after both sides have passed.
bool ParseSize(const std::string& text, int* width, int* height) {
    const std::size_t x = text.find('x');
    // Only digits and 'x' may appear, so the sign that ParseInt would accept, and any space, are
    // refused here.
    if (x == std::string::npos || text.find_first_not_of("0123456789x") != std::string::npos)
        return false;
    int w = 0;
    int h = 0;
    // find gives the first 'x'; with "8x6x4" the height text is "6x4", which ParseInt refuses for
    // its trailing text, and with "x600" the width text is empty.
    if (!ParseInt(text.substr(0, x), &w) || !ParseInt(text.substr(x + 1), &h))
        return false;
    // Each side must be from 1 to MAX_SCREENSHOT_SIDE; 0x600 fails here, not in ParseInt.
    if (w < 1 || h < 1 || w > MAX_SCREENSHOT_SIDE || h > MAX_SCREENSHOT_SIDE)
        return false;
    *width = w;
    *height = h;
    return true;
}

// A decimal number such as 2 or 1.25, from MIN_SCALE to MAX_SCALE.
bool ParseScale(const std::string& text, double* scale) {
    // Only digits and '.' are allowed, which rules out a sign, an exponent, spaces and "inf" or
    // "nan" before strtod sees the text.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    char* end = nullptr;
    // strtod must consume the whole text: "1.2.3" stops at its second '.', and "." reads nothing,
    // so both fail; the negated range test also refuses NaN.
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !(v >= MIN_SCALE && v <= MAX_SCALE))
        return false;
    *scale = v;
    return true;
}

// A frequency in Hz, such as 433920000 or 433.92e6, the C locale's way.
bool ParseFrequency(const std::string& text, std::optional<double>* hz) {
    // The allowed characters cover plain and exponent forms, such as "433920000", "433.92e6" or
    // "-10.7e6"; a negative value is accepted because --rig-offset reads through this as well.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos)
        return false;
    char* end = nullptr;
    // The text has to be consumed whole, so "1e6x" fails; "1e999" overflows to infinity, which
    // isfinite refuses; the magnitude is then bounded by MAX_CENTER_FREQUENCY in either sign.
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v) ||
        std::fabs(v) > MAX_CENTER_FREQUENCY)
        return false;
    *hz = v;
    return true;
}

// " classic, turbo, ..." for a message or the help.
std::string ColorMapNames() {
    // Every name is preceded by a separator and the first one by a single space, so the result can
    // follow "one of" directly in a message or a help text; it is empty when kColorMaps is.
    std::string names;
    for (const ColorMap map : kColorMaps)
        names += (names.empty() ? " " : ", ") + std::string(ColorMapName(map));
    return names;
}

// The options, each with the text --help shows for it. A new option is one
// entry here and its reading in ParseCommandLine.
struct Options {
    // Messages name an option by names().back(), so the long name has to come after any short one,
    // as "help" does here.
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
        QStringLiteral("With --play or --log: X times the line rate, from 0.1 to 1000; with "
                       "--log also max, as fast as the capture decodes."),
        QStringLiteral("X")};
    QCommandLineOption loop{QStringLiteral("loop"),
                            QStringLiteral("With --play, or --log of a capture: start again at "
                                           "the end.")};

    QCommandLineOption exportSigmf{
        QStringLiteral("export"),
        QStringLiteral("Write a capture's frames as a SigMF recording (OUT.sigmf-data, "
                       "OUT.sigmf-meta) that other SDR tools open, with each frame's time where "
                       "the capture has them and its three peaks as annotations."),
        QStringLiteral("CAPTURE")};
    // One option shared by three jobs: ReadWatchOptions stores it as the heatmap's output,
    // ReadCutOptions as the cut's, and ParseCommandLine otherwise as the export's name.
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("With --export: the recording's name OUT, without "
                                             "extension; new files only (default: the capture's "
                                             "name without its extension, inside OUT when OUT "
                                             "is a folder). With --heatmap: the PNG to write. "
                                             "With --cut: the capture to write."),
                              QStringLiteral("OUT")};
    QCommandLineOption centerFrequency{
        QStringLiteral("center-frequency"),
        QStringLiteral("The receiver's centre frequency in Hz: the grid's labels, the readout, "
                       "the peak list and the markers then give absolute frequencies, in the "
                       "window and with --screenshot; --dump adds them to each frame and --csv "
                       "as columns in Hz; --export and --log write it to the recording or the "
                       "log. The window names it in the title and gives it to the remote port's "
                       "clients, whose F changes it."),
        QStringLiteral("HZ")};
    QCommandLineOption remote{
        QStringLiteral("remote"),
        QStringLiteral("Serve the remote-control port (gqrx's protocol, which hamlib's network "
                       "client speaks) on TCP PORT, on the loopback address unless ADDR is given "
                       "(7356 is gqrx's port)."),
        QStringLiteral("[ADDR:]PORT")};
    QCommandLineOption followRig{
        QStringLiteral("follow-rig"),
        QStringLiteral("Set the centre frequency to a radio's, asking the rigctld at HOST:PORT "
                       "every half second."),
        QStringLiteral("HOST:PORT")};
    QCommandLineOption rigOffset{
        QStringLiteral("rig-offset"),
        QStringLiteral("With --follow-rig: add HZ (negative to subtract) to the radio's "
                       "frequency."),
        QStringLiteral("HZ")};
    QCommandLineOption noAnnotations{
        QStringLiteral("no-annotations"),
        QStringLiteral("With --export: leave out the peaks' annotations.")};
    QCommandLineOption csv{QStringLiteral("csv"),
                           QStringLiteral("With --dump: comma-separated values, one row per frame "
                                          "after one header row, in place of JSON; --average and "
                                          "--snr add their columns, the holds are refused.")};
    QCommandLineOption annotate{
        QStringLiteral("annotate"),
        QStringLiteral("With --screenshot: add a caption strip under the picture with the time, "
                       "the capture, the span and the display settings.")};
    // The help text is built when Options is constructed, from the same list that ColorMapByName
    // is checked against in messages.
    QCommandLineOption colorMap{QStringLiteral("colormap"),
                                QString::fromStdString("The waterfall's colours, one of" +
                                                       ColorMapNames() +
                                                       "; the first is the default."),
                                QStringLiteral("NAME")};
    QCommandLineOption waterfallTime{
        QStringLiteral("waterfall-time"),
        QStringLiteral("Show the time of the waterfall's lines along its left edge.")};
    QCommandLineOption overview{
        QStringLiteral("overview"),
        QStringLiteral("With --screenshot --replay FILE: the whole capture at a glance in the "
                       "waterfall's place, as Ctrl+O shows it while a capture plays.")};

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
    // The range's help text takes its limits from LevelRange's constants and its default from a
    // default-constructed LevelRange, so it follows those values rather than repeating them.
    QCommandLineOption range{
        QStringLiteral("range"),
        QStringLiteral("The levels from the spectrum's bottom to its top edge, in dB (%1 to "
                       "%2; %3:%4 unless given).")
            .arg(LevelRange::LOWEST)
            .arg(LevelRange::HIGHEST)
            .arg(LevelRange().bottom)
            .arg(LevelRange().top),
        QStringLiteral("BOTTOM:TOP")};
    QCommandLineOption markers{
        QStringLiteral("markers"),
        QStringLiteral("Markers A and B on these bins (0 to 1023, the centre 512), B optional."),
        QStringLiteral("A[,B]")};

    QCommandLineOption log{
        QStringLiteral("log"),
        QStringLiteral("Log the spectrum of --source into DIR in rtl_power's CSV format, one row "
                       "per interval (vantor-YYYYMMDD-HH.csv.gz), with log.json and events.csv; "
                       "needs no display. Also takes --center-frequency and --average."),
        QStringLiteral("DIR")};
    QCommandLineOption source{
        QStringLiteral("source"),
        QStringLiteral("With --log: a capture (- for standard input), read at the line rate or "
                       "--speed X (max: as fast as it decodes); or a device node, a COM number "
                       "(--com maps it) or tcp:HOST:PORT, read and reconnected as the window "
                       "does."),
        QStringLiteral("SOURCE")};
    QCommandLineOption interval{
        QStringLiteral("interval"),
        QStringLiteral("With --log: seconds per row (10 unless given; at least one frame, "
                       "0.27 s; at most a day)."),
        QStringLiteral("S")};
    QCommandLineOption intervalMode{
        QStringLiteral("interval-mode"),
        QStringLiteral("With --log: each bin of a row is the power mean of the interval's "
                       "frames (mean, the default) or their largest level (max)."),
        QStringLiteral("MODE")};
    QCommandLineOption rotate{
        QStringLiteral("rotate"),
        QStringLiteral("With --log: a new file each UTC hour (the default), day, or none."),
        QStringLiteral("WHEN")};
    QCommandLineOption noCompress{
        QStringLiteral("no-compress"),
        QStringLiteral("With --log: keep closed files as plain .csv rather than .csv.gz.")};
    QCommandLineOption localTime{
        QStringLiteral("local-time"),
        QStringLiteral("With --log: the rows' date and time in the local time zone, not UTC.")};
    QCommandLineOption trigger{
        QStringLiteral("trigger"),
        QStringLiteral("With --log or in the window: an event while the strongest level in the "
                       "band LOW..HIGH (kHz from the centre, or MHz with --center-frequency) is "
                       "at or above LEVEL dB, or +N dB over the noise floor (repeatable). The "
                       "window shows each event in its title and adds it to events.csv in the "
                       "folder Ctrl+R records into."),
        QStringLiteral("LOW:HIGH:LEVEL")};
    QCommandLineOption triggerFrames{
        QStringLiteral("trigger-frames"),
        QStringLiteral("With --trigger: frames in a row at or above the level that start an "
                       "event, and below it that end one (2 unless given)."),
        QStringLiteral("K")};
    QCommandLineOption triggerRecord{
        QStringLiteral("trigger-record"),
        QStringLiteral("With --trigger: record the raw stream from PRE seconds before each event "
                       "(at most 600) to POST seconds after it into DIR/event-*.cap with its "
                       "times."),
        QStringLiteral("PRE:POST")};
    QCommandLineOption onTrigger{
        QStringLiteral("on-trigger"),
        QStringLiteral("With --trigger: run PROGRAM, without a shell, at each event's start, with "
                       "its fields in VANTOR_EVENT_* variables; killed after 60 s."),
        QStringLiteral("PROGRAM")};
    QCommandLineOption heatmap{
        QStringLiteral("heatmap"),
        QStringLiteral("Draw the rtl_power CSV logs given (gzipped or not) as one picture, time "
                       "down and frequency across, with the events of an events.csv beside "
                       "them; -o names the PNG, --colormap its colours. Given one capture "
                       "instead, draws the overview of all of it: one row per stretch of "
                       "frames, each bin the stretch's largest level, with the events of "
                       "--trigger framed.")};
    QCommandLineOption from{
        QStringLiteral("from"),
        QStringLiteral("With --play, --dump, --export, --screenshot --replay and --cut: from the "
                       "frame that completes at TIME on: the time into the capture (1:23:45, "
                       "23:45, 45, with a fraction) or, for a capture with times, the time it was "
                       "recorded (2026-12-15 03:12:00 local, or RFC 3339 with its offset)."),
        QStringLiteral("TIME")};
    QCommandLineOption to{QStringLiteral("to"),
                          QStringLiteral("With --from's jobs: up to the frame that completes at "
                                         "TIME, included; TIME as for --from."),
                          QStringLiteral("TIME")};
    QCommandLineOption cut{
        QStringLiteral("cut"),
        QStringLiteral("Write the frames of CAPTURE from --from to --to as a capture of its own, "
                       "-o OUT.cap, with OUT.cap.times where CAPTURE has times; an existing "
                       "file is never replaced."),
        QStringLiteral("CAPTURE")};

    // Every member has to be passed here: one left out is unknown to the parser, so giving it on
    // the command line fails the parse. The grouping into several calls has no effect on the
    // parser.
    void AddTo(QCommandLineParser& parser) const {
        parser.addOptions({help, version, com, listPorts, dump, levels, screenshot, replay, size,
                           scale, record, play, speed, loop});
        parser.addOptions({exportSigmf, output, centerFrequency, noAnnotations, csv, annotate});
        parser.addOptions({remote, followRig, rigOffset});
        parser.addOptions({colorMap, waterfallTime});
        parser.addOptions({average, maxHold, minHold, snr, range, markers});
        parser.addOptions({log, source, interval, intervalMode, rotate, noCompress, localTime,
                           trigger, triggerFrames, triggerRecord, onTrigger, heatmap});
        parser.addOptions({from, to, cut});
        parser.addOptions({overview});
    }
};

// Stands in for the usage line that QCommandLineParser writes itself; UsageText puts this first
// and keeps only the option list from the parser's text.
const char* const kSynopsis =
    "usage: vantor [--com N=PATH|N=tcp:HOST:PORT]... [--scale S] [--record FILE] "
    "[--remote [ADDR:]PORT] [--center-frequency HZ] [--follow-rig HOST:PORT [--rig-offset HZ]] "
    "[--trigger LOW:HIGH:LEVEL]... [--trigger-frames K]\n"
    "       vantor --play FILE [--speed X] [--loop] [--from TIME] [--to TIME] [--scale S] "
    "[--remote [ADDR:]PORT] [--center-frequency HZ] [--follow-rig HOST:PORT [--rig-offset HZ]] "
    "[--trigger LOW:HIGH:LEVEL]... [--trigger-frames K]\n"
    "       vantor --list-ports\n"
    "       vantor --dump FILE [--levels] [--average N] [--max-hold] [--min-hold] [--snr] "
    "[--center-frequency HZ] [--from TIME] [--to TIME]\n"
    "       vantor --dump FILE --csv [--levels] [--average N] [--snr] [--center-frequency HZ] "
    "[--from TIME] [--to TIME]\n"
    "       vantor --screenshot OUT.png [--replay FILE [--from TIME] [--to TIME]] [--size WxH] "
    "[--scale S] [--annotate] [--colormap NAME] [--waterfall-time] [--center-frequency HZ] "
    "[--overview]\n"
    "       vantor --export CAPTURE [-o OUT] [--center-frequency HZ] [--no-annotations] "
    "[--from TIME] [--to TIME]\n"
    "       vantor --log DIR --source SOURCE [--com N=PATH]... [--speed X|max] [--loop] "
    "[--interval S] [--interval-mode "
    "mean|max] [--rotate hour|day|none] [--no-compress] [--local-time] [--center-frequency HZ] "
    "[--average N] [--trigger LOW:HIGH:LEVEL]... [--trigger-frames K] [--trigger-record "
    "PRE:POST] [--on-trigger PROGRAM]\n"
    "       vantor --heatmap LOG... -o OUT.png [--colormap NAME]\n"
    "       vantor --heatmap CAPTURE -o OUT.png [--colormap NAME] [--center-frequency HZ] "
    "[--trigger LOW:HIGH:LEVEL]... [--trigger-frames K]\n"
    "       vantor --cut CAPTURE [--from TIME] [--to TIME] -o OUT.cap\n"
    "       vantor --help | --version\n";

const char* const kKeysHeading = "Keys in the window:\n";

const char* const kExitStatus =
    "Exit status: 0 on success, 1 without a display, 2 for bad arguments or an\n"
    "unreadable file, 3 when --log ran but could not write all it had to.\n";

// The parser's texts come from ArgumentText, so converting them back through ArgumentBytes returns
// the argument's original bytes, including any that are not UTF-8.
std::string Bytes(const QString& text) {
    return ArgumentBytes(text);
}

// The one value of an option that may be given once; false when given twice.
bool Single(const QCommandLineParser& parser, const QCommandLineOption& option,
            std::string* value) {
    // When the option is absent the value is left untouched and true is returned, so callers test
    // isSet to tell absence from a given empty value, which they refuse separately (as with --dump
    // "").
    const QStringList values = parser.values(option);
    if (values.size() > 1)
        return false;
    if (!values.isEmpty())
        *value = Bytes(values.front());
    return true;
}

// The cast truncates toward zero, so -120.5 prints as "-120"; used only to state the range's
// limits in a message.
std::string Decibels(double level) {
    return std::to_string(static_cast<int>(level));
}

// The returned line keeps every field filled so far; only error marks it as failed.
CommandLine Fail(CommandLine line, const std::string& why) {
    line.error = why;
    return line;
}

// An option given with one that does a whole job of its own, such as
// --list-ports; empty when there is none.
std::string OtherOption(const QCommandLineParser& parser, const QCommandLineOption& alone) {
    // optionNames lists each name as it was typed, once per use, so "--version --version" finds no
    // other name and passes, while "--version --help" returns "--help".
    for (const QString& name : parser.optionNames()) {
        if (!alone.names().contains(name))
            return "--" + Bytes(name);
    }
    return {};
}

// A decimal number of seconds, the C locale's way, from lowest to highest.
bool ParseSeconds(const QString& text, double lowest, double highest, double* seconds) {
    // Same shape as ParseSpeed, with the bounds passed in: spaces around the text fail, and the
    // negated range test refuses NaN.
    bool ok = false;
    const double value = text.trimmed() == text ? text.toDouble(&ok) : 0.0;
    if (!ok || !(value >= lowest && value <= highest))
        return false;
    *seconds = value;
    return true;
}

// The first option given that a job does not take, as --NAME; empty when
// every one belongs to it.
std::string StrayOption(const QCommandLineParser& parser,
                        std::initializer_list<const QCommandLineOption*> taken) {
    // Names are checked in the order they were given, so the first option that the job does not
    // list is the one reported.
    for (const QString& name : parser.optionNames()) {
        bool known = false;
        for (const QCommandLineOption* option : taken)
            known = known || option->names().contains(name);
        if (!known)
            return "--" + Bytes(name);
    }
    return {};
}

// --trigger (repeated) and --trigger-frames, for the log and the window: the
// reason when they are not understood, else empty.
std::string ReadTriggers(const QCommandLineParser& parser, const Options& options,
                         LogJobOptions* log) {
    // Each --trigger is parsed with log->centreHz, so callers must set the centre before calling;
    // every caller reads --center-frequency first for this reason.
    for (const QString& given : parser.values(options.trigger)) {
        TriggerRule rule;
        std::string error;
        if (!ParseTrigger(Bytes(given), log->centreHz, &rule, &error))
            return error;
        log->triggers.push_back(rule);
        // Kept in step with triggers, one text per rule in the same order, so each rule's original
        // words remain available.
        log->triggerTexts.push_back(Bytes(given));
    }
    // Only --trigger-frames is checked here; ReadWatchOptions checks --trigger-record and
    // --on-trigger itself, and outside --log ParseCommandLine has refused those two already.
    if (log->triggers.empty() && parser.isSet(options.triggerFrames))
        return "--trigger-frames, --trigger-record and --on-trigger need a --trigger";
    std::string text;
    // text stays empty when the option is absent, and the following test only runs when it is set.
    if (!Single(parser, options.triggerFrames, &text))
        return "--trigger-frames is given twice";
    // ParseInt writes triggerFrames before the bounds are checked, but an out-of-range value still
    // ends the reading with an error.
    if (parser.isSet(options.triggerFrames) &&
        (!ParseInt(text, &log->triggerFrames) || log->triggerFrames < 1 ||
         log->triggerFrames > kMaxTriggerFrames))
        return "--trigger-frames wants a whole number from 1 to " +
               std::to_string(kMaxTriggerFrames) + ", not '" + text + "'";
    return {};
}

// --log and --heatmap, each a whole job of its own; the reason when the
// arguments do not make one, else empty.
std::string ReadWatchOptions(const QCommandLineParser& parser, const Options& options,
                             CommandLine* line) {
    // The heatmap branch returns in every case, so the log reading below only runs for --log.
    if (parser.isSet(options.heatmap)) {
        // The centre and the triggers serve the overview of a capture.
        const std::string stray = StrayOption(parser, {&options.heatmap, &options.output,
                                                       &options.colorMap, &options.centerFrequency,
                                                       &options.trigger, &options.triggerFrames});
        if (!stray.empty())
            return stray + " has no use with --heatmap";
        std::string frequency;
        if (!Single(parser, options.centerFrequency, &frequency))
            return "--center-frequency is given twice";
        // The centre goes into the log's options first because ReadTriggers reads the bands
        // relative to it.
        if (parser.isSet(options.centerFrequency) &&
            !ParseFrequency(frequency, &line->log.centreHz))
            return "--center-frequency wants a frequency in Hz such as 433.92e6, not '" +
                   frequency + "'";
        // Copied to the line as well, so the overview's drawing and the triggers share one centre.
        line->centerFrequency = line->log.centreHz;
        if (const std::string why = ReadTriggers(parser, options, &line->log); !why.empty())
            return why;
        // Only here are positional arguments wanted; ParseCommandLine has already refused them for
        // every other job.
        for (const QString& log : parser.positionalArguments())
            line->heatmapLogs.push_back(Bytes(log));
        if (line->heatmapLogs.empty())
            return "--heatmap needs the logs to draw";
        // Given twice and given empty get the same message, since either way there is no single
        // picture to write.
        if (!Single(parser, options.output, &line->heatmapOut) || line->heatmapOut.empty())
            return "--heatmap needs -o OUT.png once";
        std::string colorMap;
        if (!Single(parser, options.colorMap, &colorMap))
            return "--colormap is given twice";
        if (parser.isSet(options.colorMap)) {
            // An unknown name leaves the display's colour map as it was and fails the job.
            const std::optional<ColorMap> map = ColorMapByName(colorMap);
            if (!map)
                return "--colormap wants one of" + ColorMapNames() + ", not '" + colorMap + "'";
            line->display.colorMap = *map;
        }
        line->mode = CommandLine::Heatmap;
        return {};
    }

    // --loop and --speed are listed because the log paces and repeats a capture source; the
    // window's display options do not appear here.
    const std::string stray = StrayOption(
        parser, {&options.log, &options.source, &options.com, &options.speed, &options.loop,
                 &options.interval, &options.intervalMode, &options.rotate, &options.noCompress,
                 &options.localTime, &options.centerFrequency, &options.average, &options.trigger,
                 &options.triggerFrames, &options.triggerRecord, &options.onTrigger});
    if (!stray.empty())
        return stray + " has no use with --log";
    LogJobOptions& log = line->log;
    // Copied from the map that ParseCommandLine fills from --com before choosing this job, so a
    // COM number in --source can be resolved.
    log.ports = line->portMap;
    if (!Single(parser, options.log, &log.dir) || log.dir.empty())
        return "--log needs a folder, once";
    if (!Single(parser, options.source, &log.source) || log.source.empty())
        return "--log needs --source FILE, once";
    std::string text;
    if (!Single(parser, options.speed, &text))
        return "--speed is given twice";
    // 1.0 stands for the line rate. The "max" test comes before isSet; since text stays empty when
    // --speed is absent, only a given "max" clears the speed, leaving the log to read as fast as
    // the capture decodes.
    log.speed = 1.0;
    if (text == "max")
        log.speed.reset();
    else if (parser.isSet(options.speed)) {
        double speed = 0;
        if (!ParseSpeed(QString::fromStdString(text), &speed))
            return "--speed wants max or a number from 0.1 to 1000, not '" + text + "'";
        log.speed = speed;
    }
    log.loop = parser.isSet(options.loop);
    // Standard input cannot be read again from its start, so looping needs a file.
    if (log.loop && log.source == "-")
        return "--loop needs a capture file, not standard input";
    if (!Single(parser, options.interval, &text))
        return "--interval is given twice";
    // The lower bound comes from a function while the upper one is a constant; a value outside
    // either bound, or with spaces around it, fails.
    if (parser.isSet(options.interval) &&
        !ParseSeconds(QString::fromStdString(text), MinLogIntervalSeconds(), kMaxLogIntervalSeconds,
                      &log.intervalSeconds))
        return "--interval wants seconds from 0.27 (one frame) to 86400, not '" + text + "'";
    if (!Single(parser, options.intervalMode, &text))
        return "--interval-mode is given twice";
    if (parser.isSet(options.intervalMode)) {
        if (text != "mean" && text != "max")
            return "--interval-mode wants mean or max, not '" + text + "'";
        // With the option absent the mode stays as LogJobOptions sets it.
        log.mode = text == "mean" ? IntervalMode::Mean : IntervalMode::Max;
    }
    if (!Single(parser, options.rotate, &text))
        return "--rotate is given twice";
    if (parser.isSet(options.rotate)) {
        if (text == "hour")
            log.rotation = LogRotation::Hour;
        else if (text == "day")
            log.rotation = LogRotation::Day;
        else if (text == "none")
            log.rotation = LogRotation::None;
        else
            return "--rotate wants hour, day or none, not '" + text + "'";
    }
    // Compression stays on unless it was switched off.
    log.compress = !parser.isSet(options.noCompress);
    log.localTime = parser.isSet(options.localTime);
    // Read before the triggers, which are interpreted relative to this centre.
    if (!Single(parser, options.centerFrequency, &text))
        return "--center-frequency is given twice";
    if (parser.isSet(options.centerFrequency) && !ParseFrequency(text, &log.centreHz))
        return "--center-frequency wants a frequency in Hz such as 433.92e6, not '" + text + "'";
    if (!Single(parser, options.average, &text))
        return "--average is given twice";
    if (parser.isSet(options.average) &&
        (!ParseInt(text, &log.average) || log.average < CLevelAverage::MIN_FRAMES ||
         log.average > CLevelAverage::MAX_FRAMES))
        return "--average wants a whole number from " + std::to_string(CLevelAverage::MIN_FRAMES) +
               " to " + std::to_string(CLevelAverage::MAX_FRAMES) + ", not '" + text + "'";
    // Checked here because ReadTriggers only covers --trigger-frames; both of these are useless
    // without a rule.
    if (!parser.isSet(options.trigger) &&
        (parser.isSet(options.triggerRecord) || parser.isSet(options.onTrigger)))
        return "--trigger-frames, --trigger-record and --on-trigger need a --trigger";
    if (const std::string why = ReadTriggers(parser, options, &log); !why.empty())
        return why;
    if (!Single(parser, options.triggerRecord, &text))
        return "--trigger-record is given twice";
    if (parser.isSet(options.triggerRecord)) {
        const std::size_t colon = text.find(':');
        double pre = 0;
        double post = 0;
        if (colon == std::string::npos ||
            !ParseSeconds(QString::fromStdString(text.substr(0, colon)), 0, kMaxPreRollSeconds,
                          &pre) ||
            !ParseSeconds(QString::fromStdString(text.substr(colon + 1)), 0, kMaxPostRollSeconds,
                          &post))
            return "--trigger-record wants PRE:POST in seconds, PRE from 0 to 600 and POST from "
                   "0 to 86400, not '" +
                   text + "'";
        // The record window is set only when the option is given, so an unset optional means no
        // recording of events.
        log.record = std::pair{pre, post};
    }
    if (!Single(parser, options.onTrigger, &log.onTrigger))
        return "--on-trigger is given twice";
    // An empty program would give nothing to run, so it is refused here rather than at an event.
    if (parser.isSet(options.onTrigger) && log.onTrigger.empty())
        return "--on-trigger needs a program";
    line->mode = CommandLine::Log;
    return {};
}

// --from and --to: the reason when they are not understood, else empty.
std::string ReadStretch(const QCommandLineParser& parser, const Options& options,
                        StretchRequest* stretch) {
    // Reads both bounds in one loop, each option paired with its destination, so the messages and
    // the checks are the same for --from and --to.
    for (const auto& [option, bound] :
         {std::pair{&options.from, &stretch->from}, {&options.to, &stretch->to}}) {
        // names().back() is the long name, giving "--from" or "--to" for the messages.
        const std::string name = "--" + Bytes(option->names().back());
        std::string text;
        if (!Single(parser, *option, &text))
            return name + " is given twice";
        // An absent bound leaves the stretch's field as it was.
        if (!parser.isSet(*option))
            continue;
        std::string error;
        *bound = ParseCaptureTime(text, &error);
        if (!*bound)
            return name + ": " + error;
    }
    return {};
}

// --cut, a whole job of its own; the reason when the arguments do not make
// one, else empty.
std::string ReadCutOptions(const QCommandLineParser& parser, const Options& options,
                           CommandLine* line) {
    // --from and --to are allowed with --cut; --output names the new capture.
    const std::string stray =
        StrayOption(parser, {&options.cut, &options.from, &options.to, &options.output});
    if (!stray.empty())
        return stray + " has no use with --cut";
    if (!Single(parser, options.cut, &line->cutPath) || line->cutPath.empty())
        return "--cut needs a capture file, once";
    // Refused, presumably because the cut has to read a named capture; the helper message states
    // only that standard input is not accepted.
    if (line->cutPath == "-")
        return "--cut needs a capture file, not standard input";
    if (!Single(parser, options.output, &line->cutOut) || line->cutOut.empty())
        return "--cut needs -o OUT.cap once";
    if (const std::string why = ReadStretch(parser, options, &line->stretch); !why.empty())
        return why;
    line->mode = CommandLine::Cut;
    return {};
}

} // namespace

// Reads the arguments without the program's name, with startWidth and startHeight as the size
// unless --size is given. The jobs are tried in a fixed order: help, then version and the port
// list, then cut, then log or heatmap, then the checks for dump, screenshot, export and the
// window. The first problem found returns a line with its error set.
CommandLine ParseCommandLine(const std::vector<std::string>& args, int startWidth,
                             int startHeight) {
    CommandLine line;
    line.width = startWidth;
    line.height = startHeight;

    const Options options;
    QCommandLineParser parser;
    options.AddTo(parser);
    // QCommandLineParser::parse takes the first element as the program's name, so a name is put
    // first and the real arguments follow.
    QStringList arguments{QStringLiteral("vantor")};
    for (const std::string& arg : args)
        arguments << ArgumentText(arg);
    // The parse result is only looked at after help, so "--help --bogus" still shows the help.
    const bool parsed = parser.parse(arguments);
    // Help is given whatever else the line holds.
    if (parser.isSet(options.help)) {
        line.mode = CommandLine::Help;
        return line;
    }
    if (!parsed)
        return Fail(line, parser.errorText().toStdString() + " (try --help)");
    // Positional arguments are the heatmap's logs; for any other job the first one is named in the
    // error.
    if (!parser.positionalArguments().isEmpty() && !parser.isSet(options.heatmap))
        return Fail(line, "unknown argument '" + Bytes(parser.positionalArguments().front()) +
                              "' (try --help)");
    // --version and --list-ports each have to stand alone; version is tested first, so when both
    // are given the message names --version.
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

    // --com is read before the jobs are chosen because the log copies the map from the line; an
    // entry that fails ends the reading here, whatever the job.
    for (const QString& entry : parser.values(options.com)) {
        if (!ParsePortEntry(Bytes(entry), &line.portMap))
            return Fail(line, "--com wants N=PATH or N=tcp:HOST:PORT with N from 1, not '" +
                                  Bytes(entry) + "'");
    }
    if (parser.isSet(options.listPorts)) {
        line.mode = CommandLine::ListPorts;
        return line;
    }
    // --cut is checked before --log and --heatmap, so when it is combined with them ReadCutOptions
    // reports the other option as stray.
    if (parser.isSet(options.cut)) {
        const std::string why = ReadCutOptions(parser, options, &line);
        return why.empty() ? line : Fail(line, why);
    }
    // ReadWatchOptions itself tells --heatmap from --log, and looks at --heatmap first when both
    // are given.
    if (parser.isSet(options.log) || parser.isSet(options.heatmap)) {
        const std::string why = ReadWatchOptions(parser, options, &line);
        return why.empty() ? line : Fail(line, why);
    }
    // Options that only the log reads are refused outside --log; --trigger, --trigger-frames,
    // --center-frequency and --average are left out of this list because the window takes them
    // too.
    for (const QCommandLineOption* watch :
         {&options.source, &options.interval, &options.intervalMode, &options.rotate,
          &options.noCompress, &options.localTime, &options.triggerRecord, &options.onTrigger}) {
        if (parser.isSet(*watch))
            return Fail(line, "--" + Bytes(watch->names().back()) + " belongs to --log");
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
    // Noted before the loop because the width and height fields hold the start size whether or not
    // the option was given.
    const bool sizeGiven = parser.isSet(options.size);
    // Every --size is checked, and each valid one overwrites the last, so the last one given wins.
    for (const QString& size : parser.values(options.size)) {
        if (!ParseSize(Bytes(size), &line.width, &line.height))
            return Fail(line, "--size wants WxH, each 1 to " + std::to_string(MAX_SCREENSHOT_SIDE) +
                                  ", not '" + Bytes(size) + "'");
    }
    std::string scale;
    // When --scale is absent display.scale keeps its default, and the checks further down treat a
    // scale above zero as one that was given.
    if (!Single(parser, options.scale, &scale))
        return Fail(line, "--scale is given twice");
    if (parser.isSet(options.scale) && !ParseScale(scale, &line.display.scale))
        return Fail(line, "--scale wants a number from 0.5 to 4, not '" + scale + "'");

    if (!Single(parser, options.record, &line.recordPath))
        return Fail(line, "--record is given twice");
    if (parser.isSet(options.record) && line.recordPath.empty())
        return Fail(line, "--record needs a file name");
    if (!Single(parser, options.play, &line.playPath))
        return Fail(line, "--play is given twice");
    if (parser.isSet(options.play) && line.playPath.empty())
        return Fail(line, "--play needs a file name");
    // Every --speed given is checked, and the last valid one is kept; unlike --log, the window's
    // speed has no "max".
    for (const QString& speed : parser.values(options.speed)) {
        if (!ParseSpeed(speed, &line.speed))
            return Fail(line,
                        "--speed wants a number from 0.1 to 1000, not '" + Bytes(speed) + "'");
    }
    line.loop = parser.isSet(options.loop);
    const bool play = parser.isSet(options.play);
    // Speed and loop are only meaningful while a capture plays.
    if ((parser.isSet(options.speed) || line.loop) && !play)
        return Fail(line, "--speed and --loop belong to --play");
    if (play && parser.isSet(options.record))
        return Fail(line, "--record records a device; it cannot be combined with --play");

    std::string average;
    if (!Single(parser, options.average, &average))
        return Fail(line, "--average is given twice");
    // The average is written into the view even when it falls outside the bounds, but the reading
    // then ends with an error.
    if (parser.isSet(options.average) && (!ParseInt(average, &line.display.view.average) ||
                                          line.display.view.average < CLevelAverage::MIN_FRAMES ||
                                          line.display.view.average > CLevelAverage::MAX_FRAMES))
        return Fail(line, "--average wants a whole number from " +
                              std::to_string(CLevelAverage::MIN_FRAMES) + " to " +
                              std::to_string(CLevelAverage::MAX_FRAMES) + ", not '" + average +
                              "'");
    // The holds and the SNR are plain switches; --csv later refuses the two holds.
    line.display.view.maxHold = parser.isSet(options.maxHold);
    line.display.view.minHold = parser.isSet(options.minHold);
    line.display.view.snr = parser.isSet(options.snr);
    std::string range;
    if (!Single(parser, options.range, &range))
        return Fail(line, "--range is given twice");
    // ParseLevelRange also requires BOTTOM to lie below TOP, as the message states.
    if (parser.isSet(options.range) && !ParseLevelRange(range, &line.display.view.range))
        return Fail(line, "--range wants BOTTOM:TOP in dB, BOTTOM below TOP, each from " +
                              Decibels(LevelRange::LOWEST) + " to " +
                              Decibels(LevelRange::HIGHEST) + ", not '" + range + "'");
    std::string markers;
    if (!Single(parser, options.markers, &markers))
        return Fail(line, "--markers is given twice");
    // Marker bins are checked against BIN_COUNT, so the last valid bin is BIN_COUNT - 1.
    if (parser.isSet(options.markers) &&
        !ParseMarkers(markers, BIN_COUNT, &line.display.view.markers))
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
        line.display.colorMap = *map;
    }
    line.display.timeScale = parser.isSet(options.waterfallTime);
    // A dump has no waterfall, so its colours and its time scale are refused there.
    if ((parser.isSet(options.colorMap) || line.display.timeScale) && parser.isSet(options.dump))
        return Fail(line, "--colormap and --waterfall-time have no use with --dump");

    const bool dump = parser.isSet(options.dump);
    const bool shot = parser.isSet(options.screenshot);
    // --play and --record are window options, so they are refused together with a dump or a
    // screenshot.
    if ((dump || shot) && (play || parser.isSet(options.record)))
        return Fail(line,
                    "--play and --record belong to the window, not to --dump or --screenshot");
    if (dump && shot)
        return Fail(line, "--dump and --screenshot cannot be combined");
    if (line.levels && !dump)
        return Fail(line, "--levels belongs to --dump");
    // Either a replay or a size makes sense only for a screenshot.
    if ((!line.replayPath.empty() || sizeGiven) && !shot)
        return Fail(line, "--replay and --size belong to --screenshot");
    if (line.display.scale > 0 && dump)
        return Fail(line, "--scale has no use with --dump");
    line.overview = parser.isSet(options.overview);
    // The overview draws a whole capture, so it needs a screenshot replaying a named file, not
    // standard input.
    if (line.overview && (!shot || line.replayPath.empty() || line.replayPath == "-"))
        return Fail(line, "--overview belongs to --screenshot --replay FILE (a file, not stdin)");
    if ((parser.isSet(options.range) || parser.isSet(options.markers)) && dump)
        return Fail(line, "--range and --markers have no use with --dump");
    // Taking the data elsewhere.
    const bool exporting = parser.isSet(options.exportSigmf);
    // --output can only belong to the export here, since --heatmap and --cut have returned
    // already.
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
    // --no-annotations inverts annotations, so a false value here means that the switch was given.
    if (!exporting && (parser.isSet(options.output) || !line.annotations))
        return Fail(line, "--output and --no-annotations belong to --export");
    // The views write absolute frequencies from it, in the window, its
    // pictures and the dumps alike.
    line.display.view.centreHz = line.centerFrequency;
    // The window's triggers: read as the log reads them, in MHz with a centre.
    line.log.centreHz = line.centerFrequency;
    if (const std::string why = ReadTriggers(parser, options, &line.log); !why.empty())
        return Fail(line, why);
    // A picture of the overview marks the events.
    if (!line.log.triggers.empty() && (dump || (shot && !line.overview) || exporting))
        return Fail(line, "--trigger belongs to the window and --log");
    if (!Single(parser, options.remote, &line.remote) ||
        !Single(parser, options.followRig, &line.followRig))
        return Fail(line, "--remote and --follow-rig are each given once");
    // Serves only as the target of the checks below; the line keeps the texts of --remote and
    // --follow-rig, not the parsed address.
    NetAddress address;
    // Without an address in the text, the remote port listens on CRemoteServer::DEFAULT_HOST.
    if (parser.isSet(options.remote) &&
        !ParseListenAddress(line.remote, CRemoteServer::DEFAULT_HOST, address))
        return Fail(line, "--remote wants [ADDR:]PORT with PORT from 0 to 65535, not '" +
                              line.remote + "'");
    if (parser.isSet(options.followRig) && !ParseHostPort(line.followRig, address))
        return Fail(line, "--follow-rig wants HOST:PORT, not '" + line.followRig + "'");
    std::string offset;
    // An optional so that a given offset of 0 can be told from an absent one in the check below.
    std::optional<double> offsetHz;
    if (!Single(parser, options.rigOffset, &offset))
        return Fail(line, "--rig-offset is given twice");
    if (parser.isSet(options.rigOffset) && !ParseFrequency(offset, &offsetHz))
        return Fail(line,
                    "--rig-offset wants a frequency in Hz such as -10.7e6, not '" + offset + "'");
    // Without --rig-offset the offset is 0.
    line.rigOffset = offsetHz.value_or(0.0);
    if (offsetHz && line.followRig.empty())
        return Fail(line, "--rig-offset belongs to --follow-rig");
    // Both options serve a running window, so dumps, screenshots and exports refuse them.
    if ((!line.remote.empty() || !line.followRig.empty()) && (dump || shot || exporting))
        return Fail(line, "--remote and --follow-rig belong to the window");
    // display.scale above zero means --scale was given; the export writes no picture, so scale has
    // no meaning there.
    if (exporting &&
        (dump || shot || play || parser.isSet(options.record) || line.display.scale > 0))
        return Fail(line, "--export stands alone: no --dump, --screenshot, --play, --record or "
                          "--scale with it");
    // The export writes the decoded samples as they are: what the window
    // shows of them, or the port it reads, has no part in it.
    for (const QCommandLineOption* unused :
         {&options.com, &options.average, &options.maxHold, &options.minHold, &options.snr,
          &options.range, &options.markers, &options.colorMap, &options.waterfallTime}) {
        // Each option that only concerns the views or a device is refused by name once --export is
        // set.
        if (exporting && parser.isSet(*unused))
            return Fail(line, "--" + unused->names().constLast().toStdString() +
                                  " has no use with --export, which writes the samples as they "
                                  "are");
    }
    // An export read from standard input has no file name to derive OUT from, so it has to be
    // named.
    if (exporting && line.exportPath == "-" && line.exportOut.empty())
        return Fail(line, "--export - needs --output OUT");
    line.csv = parser.isSet(options.csv);
    if (line.csv && !dump)
        return Fail(line, "--csv belongs to --dump");
    // A hold is 1024 levels more per row; the JSON lines carry them.
    if (line.csv && (line.display.view.maxHold || line.display.view.minHold))
        return Fail(line, "--max-hold and --min-hold have no use with --csv; --dump without "
                          "--csv writes the holds");
    line.annotate = parser.isSet(options.annotate);
    if (line.annotate && !shot)
        return Fail(line, "--annotate belongs to --screenshot");
    // Read for every job that is left, and then refused below unless that job takes a stretch.
    if (const std::string why = ReadStretch(parser, options, &line.stretch); !why.empty())
        return Fail(line, why);
    // A stretch needs a capture to cut from: a dump, an export, a screenshot with --replay, or
    // --play; --cut has returned earlier.
    if (line.stretch.Any() && !dump && !exporting && !(shot && !line.replayPath.empty()) &&
        line.playPath.empty())
        return Fail(line, "--from and --to belong to --play, --dump, --export, --screenshot "
                          "--replay and --cut");
    // Export goes before dump and screenshot, although the checks above have already refused
    // either of them with it.
    if (exporting) {
        line.mode = CommandLine::Export;
        return line;
    }

    // When neither is set the mode stays as the CommandLine began, which is the window's case.
    if (dump)
        line.mode = CommandLine::Dump;
    else if (shot)
        line.mode = CommandLine::Screenshot;
    return line;
}

// Builds the same parser as ParseCommandLine, so the help lists exactly the options that are read.
std::string UsageText() {
    const Options options;
    QCommandLineParser parser;
    options.AddTo(parser);
    // The parser's own text opens with a usage line of its own; the option
    // list after it is what is kept.
    const QString text = parser.helpText();
    // When "Options:" is not found the parser's whole text is kept, its own usage line included.
    const qsizetype list = text.indexOf(QStringLiteral("Options:"));
    return std::string(kSynopsis) + "\n" + (list >= 0 ? text.mid(list) : text).toStdString() +
           "\n" + kKeysHeading + KeyHelpText(2).toStdString() + "\n" + kExitStatus;
}
