#include "server/watchoptions.h"

#include "watch/log_job.h"

#include <QLocale>

namespace {

const QString kLog = QStringLiteral("log");
const QString kInterval = QStringLiteral("interval");
const QString kIntervalMode = QStringLiteral("interval-mode");
const QString kRotate = QStringLiteral("rotate");
const QString kNoCompress = QStringLiteral("no-compress");
const QString kLocalTime = QStringLiteral("local-time");
const QString kTrigger = QStringLiteral("trigger");
const QString kTriggerFrames = QStringLiteral("trigger-frames");

// The option's one value; false when it is given more than once.
bool Single(const QCommandLineParser& parser, const QString& name, std::string* text) {
    const QStringList values = parser.values(name);
    if (values.size() > 1)
        return false;
    *text = values.isEmpty() ? std::string() : values.first().toStdString();
    return true;
}

std::string Twice(const QString& name) {
    return "--" + name.toStdString() + " is given twice";
}

} // namespace

void AddWatchOptions(QCommandLineParser& parser) {
    parser.addOptions({
        {kLog,
         QStringLiteral("Log the spectrum the page shows into DIR in rtl_power's CSV format, one "
                        "row per interval (vantor-YYYYMMDD-HH.csv.gz), with log.json and "
                        "events.csv."),
         QStringLiteral("DIR")},
        {kInterval,
         QStringLiteral("With --log: seconds per row (10 unless given; at least one frame, "
                        "0.27 s; at most a day)."),
         QStringLiteral("S")},
        {kIntervalMode,
         QStringLiteral("With --log: each bin of a row is the power mean of the interval's "
                        "frames (mean, the default) or their largest level (max)."),
         QStringLiteral("MODE")},
        {kRotate,
         QStringLiteral("With --log: a new file each UTC hour (the default), day, or none."),
         QStringLiteral("WHEN")},
        {kNoCompress,
         QStringLiteral("With --log: keep closed files as plain .csv rather than .csv.gz.")},
        {kLocalTime,
         QStringLiteral("With --log: the rows' date and time in the local time zone, not UTC.")},
        {kTrigger,
         QStringLiteral("With --log: an event while the strongest level in the band LOW..HIGH "
                        "(kHz from the centre, or MHz with --center-frequency) is at or above "
                        "LEVEL dB, or +N dB over the noise floor (repeatable); each is told on "
                        "the page and written to DIR/events.csv."),
         QStringLiteral("LOW:HIGH:LEVEL")},
        {kTriggerFrames,
         QStringLiteral("With --trigger: frames in a row at or above the level that start an "
                        "event, and below it that end one (2 unless given)."),
         QStringLiteral("K")},
    });
}

bool ReadWatchOptions(const QCommandLineParser& parser, std::optional<double> centreHz,
                      std::optional<BandWatchOptions>* watch, std::string* error) {
    watch->reset();
    std::string text;
    if (!parser.isSet(kLog)) {
        for (const QString& name :
             {kInterval, kIntervalMode, kRotate, kNoCompress, kLocalTime, kTrigger, kTriggerFrames})
            if (parser.isSet(name)) {
                *error = "--" + name.toStdString() + " needs --log DIR";
                return false;
            }
        return true;
    }
    BandWatchOptions options;
    options.centreHz = centreHz;
    if (!Single(parser, kLog, &options.dir) || options.dir.empty()) {
        *error = "--log needs a folder, once";
        return false;
    }
    if (!Single(parser, kInterval, &text)) {
        *error = Twice(kInterval);
        return false;
    }
    if (parser.isSet(kInterval)) {
        bool ok = false;
        options.intervalSeconds = QLocale::c().toDouble(QString::fromStdString(text), &ok);
        if (!ok || !(options.intervalSeconds >= MinLogIntervalSeconds()) ||
            options.intervalSeconds > kMaxLogIntervalSeconds) {
            *error = "--interval wants seconds from 0.27 (one frame) to 86400, not '" + text + "'";
            return false;
        }
    }
    if (!Single(parser, kIntervalMode, &text)) {
        *error = Twice(kIntervalMode);
        return false;
    }
    if (parser.isSet(kIntervalMode)) {
        if (text != "mean" && text != "max") {
            *error = "--interval-mode wants mean or max, not '" + text + "'";
            return false;
        }
        options.mode = text == "mean" ? IntervalMode::Mean : IntervalMode::Max;
    }
    if (!Single(parser, kRotate, &text)) {
        *error = Twice(kRotate);
        return false;
    }
    if (parser.isSet(kRotate)) {
        if (text == "hour")
            options.rotation = LogRotation::Hour;
        else if (text == "day")
            options.rotation = LogRotation::Day;
        else if (text == "none")
            options.rotation = LogRotation::None;
        else {
            *error = "--rotate wants hour, day or none, not '" + text + "'";
            return false;
        }
    }
    options.compress = !parser.isSet(kNoCompress);
    options.localTime = parser.isSet(kLocalTime);
    for (const QString& given : parser.values(kTrigger)) {
        TriggerRule rule;
        if (!ParseTrigger(given.toStdString(), centreHz, &rule, error))
            return false;
        options.triggers.push_back(rule);
    }
    if (!Single(parser, kTriggerFrames, &text)) {
        *error = Twice(kTriggerFrames);
        return false;
    }
    if (parser.isSet(kTriggerFrames)) {
        bool ok = false;
        options.triggerFrames = QString::fromStdString(text).toInt(&ok);
        if (options.triggers.empty()) {
            *error = "--trigger-frames needs a --trigger";
            return false;
        }
        if (!ok || options.triggerFrames < 1 || options.triggerFrames > kMaxTriggerFrames) {
            *error = "--trigger-frames wants a whole number from 1 to " +
                     std::to_string(kMaxTriggerFrames) + ", not '" + text + "'";
            return false;
        }
    }
    *watch = options;
    return true;
}
