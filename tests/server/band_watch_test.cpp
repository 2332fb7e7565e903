// The service's spectrum log and triggers: a capture served gives the rows
// and the trigger's events that `vantor --log` gives of the same capture, a
// capture's frames are timed on from pass to pass of a loop, and the log's
// options are refused, each with its reason, as the log job refuses them.
#include "link/capture_playback.h"
#include "link/wireformat.h"
#include "serve/net/webserver.h"
#include "server/service.h"
#include "server/watchclock.h"
#include "server/watchoptions.h"
#include "watch/log_job.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const std::string kCapture = VANTOR_TEST_DATA "/demo_tones.bin";
constexpr double kCentreHz = 433.92e6;
// Around the demo's strongest tone, 100 bins above the centre.
const char kTrigger[] = "433.94:433.95:+20";

// Each file of the folder by name, with its bytes.
std::map<QString, QByteArray> Files(const QString& dir) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files)) {
        QFile file(dir + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        files[name] = file.readAll();
    }
    return files;
}

TEST(ServiceLog, RowsAndEventsAreTheLogJobsOfTheSameCapture) {
    QTemporaryDir served;
    QTemporaryDir logged;
    TriggerRule rule;
    std::string error;
    ASSERT_TRUE(ParseTrigger(kTrigger, kCentreHz, &rule, &error)) << error;

    BandWatchOptions watch;
    watch.dir = served.path().toStdString();
    watch.intervalSeconds = 1.0;
    watch.compress = false;
    watch.rotation = LogRotation::None;
    watch.centreHz = kCentreHz;
    watch.triggers = {rule};
    ServiceOptions options;
    options.source = kCapture;
    options.speed = CCapturePlayback::MAX_SPEED;
    options.centreHz = kCentreHz;
    options.watch = watch;
    CWebServer web({});
    CService service(options, web, nullptr);
    QString why;
    ASSERT_TRUE(service.Start(&why)) << why.toStdString();
    // The bound only guards against a hang.
    QElapsedTimer waited;
    waited.start();
    while (service.Stream().GetState() != CLiveStream::State::Ended && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(service.Stream().GetState(), CLiveStream::State::Ended);
    EXPECT_FALSE(service.FinishWatch());

    LogJobOptions job;
    job.dir = logged.path().toStdString();
    job.source = kCapture;
    job.intervalSeconds = 1.0;
    job.compress = false;
    job.rotation = LogRotation::None;
    job.centreHz = kCentreHz;
    job.triggers = {rule};
    job.triggerTexts = {kTrigger};
    std::FILE* quiet = std::fopen("/dev/null", "w");
    ASSERT_EQ(RunLog(job, quiet, quiet), 0);
    std::fclose(quiet);

    const auto ours = Files(served.path());
    const auto theirs = Files(logged.path());
    ASSERT_EQ(ours.size(), 3u); // the rows, events.csv and log.json
    for (const auto& [name, bytes] : theirs) {
        ASSERT_TRUE(ours.count(name)) << name.toStdString();
        EXPECT_EQ(ours.at(name).toStdString(), bytes.toStdString()) << name.toStdString();
    }
    EXPECT_EQ(ours.at(QStringLiteral("events.csv")).count("\ntrigger,"), 1);
}

TEST(ServiceLog, ACapturesFramesAreTimedOnAcrossTheLoopsPasses) {
    const long long captureBytes = QFileInfo(QString::fromStdString(kCapture)).size();
    CWatchClock clock(kCapture);
    EXPECT_STREQ(clock.Timing(), "time into the capture");
    const auto since = [](WallClock::time_point time) {
        return std::chrono::duration<double>(time.time_since_epoch()).count();
    };
    Frame frame;
    frame.end = FRAME_BYTES;
    EXPECT_NEAR(since(clock.At(frame)), double(FRAME_BYTES) / LINE_BYTES_PER_SECOND, 1e-6);
    frame.end = captureBytes;
    const double lastOfFirstPass = since(clock.At(frame));
    EXPECT_NEAR(lastOfFirstPass, double(captureBytes) / LINE_BYTES_PER_SECOND, 1e-6);
    // The next pass's first frame: its end counts from the pass's start.
    frame.end = FRAME_BYTES;
    EXPECT_NEAR(since(clock.At(frame)), double(captureBytes + FRAME_BYTES) / LINE_BYTES_PER_SECOND,
                1e-6);
    EXPECT_STREQ(CWatchClock().Timing(), "received");
}

struct Refusal {
    std::vector<const char*> arguments;
    const char* reason; // a part of it
};

TEST(ServiceLog, OptionsNotUnderstoodAreRefusedWithTheirReason) {
    const Refusal refusals[] = {
        {{"--interval", "5"}, "--interval needs --log DIR"},
        {{"--trigger", "-10:10:-40"}, "--trigger needs --log DIR"},
        {{"--log", "d", "--interval", "0.1"}, "--interval wants seconds"},
        {{"--log", "d", "--interval", "1", "--interval", "2"}, "--interval is given twice"},
        {{"--log", "d", "--interval-mode", "median"}, "--interval-mode wants mean or max"},
        {{"--log", "d", "--rotate", "week"}, "--rotate wants hour, day or none"},
        {{"--log", "d", "--trigger", "10:20"}, "10:20"},
        {{"--log", "d", "--trigger-frames", "3"}, "--trigger-frames needs a --trigger"},
        {{"--log", "d", "--trigger", "-10:10:-40", "--trigger-frames", "0"},
         "--trigger-frames wants a whole number"},
        {{"--log", ""}, "--log needs a folder"},
    };
    for (const Refusal& refusal : refusals) {
        QCommandLineParser parser;
        AddWatchOptions(parser);
        QStringList arguments{QStringLiteral("vantor-server")};
        for (const char* argument : refusal.arguments)
            arguments << QString::fromUtf8(argument);
        ASSERT_TRUE(parser.parse(arguments));
        std::optional<BandWatchOptions> watch;
        std::string error;
        EXPECT_FALSE(ReadWatchOptions(parser, std::nullopt, &watch, &error))
            << arguments.join(' ').toStdString();
        EXPECT_NE(error.find(refusal.reason), std::string::npos)
            << arguments.join(' ').toStdString() << ": " << error;
    }
}

TEST(ServiceLog, OptionsAreReadAsTheLogJobReadsThem) {
    QCommandLineParser parser;
    AddWatchOptions(parser);
    ASSERT_TRUE(
        parser.parse({"vantor-server", "--log", "d", "--interval", "2.5", "--interval-mode", "max",
                      "--rotate", "day", "--no-compress", "--trigger", "433.9:433.95:-40",
                      "--trigger", "433.8:433.85:+6", "--trigger-frames", "4"}));
    std::optional<BandWatchOptions> watch;
    std::string error;
    ASSERT_TRUE(ReadWatchOptions(parser, kCentreHz, &watch, &error)) << error;
    ASSERT_TRUE(watch);
    EXPECT_EQ(watch->dir, "d");
    EXPECT_EQ(watch->intervalSeconds, 2.5);
    EXPECT_EQ(watch->mode, IntervalMode::Max);
    EXPECT_EQ(watch->rotation, LogRotation::Day);
    EXPECT_FALSE(watch->compress);
    ASSERT_EQ(watch->triggers.size(), 2u);
    EXPECT_NEAR(watch->triggers[0].lowKHz, -20.0, 1e-6);
    EXPECT_TRUE(watch->triggers[1].overFloor);
    EXPECT_EQ(watch->triggerFrames, 4);
    EXPECT_EQ(watch->centreHz, kCentreHz);

    QCommandLineParser none;
    AddWatchOptions(none);
    ASSERT_TRUE(none.parse({"vantor-server"}));
    EXPECT_TRUE(ReadWatchOptions(none, std::nullopt, &watch, &error));
    EXPECT_FALSE(watch);
}

} // namespace
