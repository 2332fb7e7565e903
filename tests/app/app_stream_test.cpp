// The stream alone, without a window: what it reads reaches the frame handler
// and the recording, its state follows the device and the capture, the hold
// keeps the newest frame, and a capture plays at its speed, pauses, ends or
// loops on a clock the test moves.
#include "app/stream/livestream.h"
#include "app/stream/title.h"
#include "app_english.h"
#include "app_frames.h"
#include "app_support.h"
#include "link/capture_playback.h"
#include "link/capture_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

using State = CLiveStream::State;

const std::string DEMO = std::string(VANTOR_TEST_DATA) + "/demo_tones.bin";
const std::string THREE_FRAMES = std::string(VANTOR_TEST_DATA) + "/link_capture_wide_3frames.bin";
constexpr long long MS = 1000000;

// A stream with its handlers noting what reaches them.
class Stream : public testing::Test {
protected:
    Stream() {
        stream.SetFrameHandler([this](const Frame& frame) { shown.push_back(frame); });
        stream.SetChangeHandler([this] { states.push_back(stream.GetState()); });
        stream.SetFailureHandler(
            [this](const LinkFailure& failure) { failures.push_back(failure); });
    }

    CLiveStream stream;
    std::vector<Frame> shown;
    std::vector<State> states;
    std::vector<LinkFailure> failures;
};

TEST_F(Stream, FedBytesAreRecordedAndTheirFramesShown) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fed.cap");
    std::string error;
    auto writer = CCaptureWriter::Create(path.toStdString(), &error);
    ASSERT_TRUE(writer) << error;
    stream.Recording().Start(std::move(writer));
    const Bytes bytes = ToneFrame(100) + ToneFrame(200) + Head(ToneFrame(300), 100);
    // In uneven pieces, as reads come.
    for (std::size_t at = 0; at < bytes.size(); at += 1000)
        stream.Feed(bytes.data() + at,
                    static_cast<int>(std::min<std::size_t>(1000, bytes.size() - at)));
    stream.Recording().Stop();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(stream.Receiver().FramesCompleted(), 2);
    // Each frame carries its own facts: its number, where it ends, its span
    // and, fed while nothing is read, its time into the bytes at the line rate.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(shown[i].number, i + 1);
        EXPECT_EQ(shown[i].end, (i + 1) * FRAME_BYTES);
        EXPECT_EQ(shown[i].narrow, 0);
        EXPECT_EQ(shown[i].time.kind, LineTime::Kind::Offset);
        EXPECT_EQ(shown[i].time.ms, shown[i].end * 1000 / LINE_BYTES_PER_SECOND);
    }
    ASSERT_TRUE(ProcessEventsUntil([&] { return ReadBytes(path).size() == bytes.size(); }));
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(stream.GetState(), State::Idle) << "bytes from elsewhere start no reading";
}

TEST_F(Stream, HoldKeepsTheNewestFrameUntilReleased) {
    PtyMaster pty;
    ASSERT_TRUE(pty.IsOpen());
    stream.Request(pty.SlavePath());
    ASSERT_EQ(stream.GetState(), State::Receiving);
    stream.Feed(ToneFrame(100).data(), static_cast<int>(ToneFrame(100).size()));
    ASSERT_EQ(shown.size(), 1u);

    stream.PauseOrHold();
    EXPECT_TRUE(stream.Hold().IsHeld());
    for (int offset : {200, 300}) {
        const Bytes frame = ToneFrame(offset, true);
        stream.Feed(frame.data(), static_cast<int>(frame.size()));
    }
    EXPECT_EQ(shown.size(), 1u) << "nothing reaches the views while held";
    EXPECT_EQ(stream.Hold().FramesSince(), 2);
    EXPECT_EQ(stream.ShownSpan(), 0) << "the span the views had when the hold began";
    EXPECT_EQ(stream.Receiver().NarrowSpan(), 1);

    stream.PauseOrHold();
    EXPECT_FALSE(stream.Hold().IsHeld());
    ASSERT_EQ(shown.size(), 2u);
    const SampleBlock& newest = stream.Receiver().Samples();
    EXPECT_EQ(std::vector<double>(shown[1].samples.re, shown[1].samples.re + SAMPLES_PER_FRAME),
              std::vector<double>(newest.re, newest.re + SAMPLES_PER_FRAME))
        << "the newest frame, when the hold ends";
    EXPECT_EQ(shown[1].number, 3) << "numbered as it arrived, not as it was shown";
    EXPECT_EQ(shown[1].narrow, 1);
    EXPECT_EQ(shown[1].time.kind, LineTime::Kind::Clock) << "a device's frames: the clock";
    EXPECT_EQ(stream.ShownSpan(), 1);
}

TEST_F(Stream, NothingToHoldWhileIdle) {
    stream.PauseOrHold();
    EXPECT_FALSE(stream.Hold().IsHeld());
}

TEST_F(Stream, StateFollowsTheDevice) {
    auto pty = std::make_unique<PtyMaster>();
    ASSERT_TRUE(pty->IsOpen());
    const std::string path = pty->SlavePath();

    stream.Request("/nonexistent/tty");
    EXPECT_EQ(stream.GetState(), State::Idle);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].kind, LinkFailure::NoSuchDevice);

    stream.Request(path);
    EXPECT_EQ(stream.GetState(), State::Receiving);
    EXPECT_TRUE(stream.IsPolling());
    const Bytes frame = ToneFrame(100);
    ASSERT_TRUE(pty->WriteAll(frame.data(), static_cast<int>(frame.size())));
    ASSERT_TRUE(ProcessEventsUntil([&] { return shown.size() == 1; }));

    // A device that fails to open while another is read leaves that one.
    stream.Request("/nonexistent/tty");
    EXPECT_EQ(stream.GetState(), State::Receiving);
    EXPECT_EQ(failures.size(), 2u);

    pty.reset();
    ASSERT_TRUE(ProcessEventsUntil([&] { return stream.GetState() == State::Lost; }));
    EXPECT_FALSE(stream.IsPolling());
    EXPECT_FALSE(stream.IsLive());
    EXPECT_EQ(stream.Link().Failure().kind, LinkFailure::HungUp);
    EXPECT_EQ(failures.size(), 2u) << "a loss is a state, not a failure to open";

    // Asking anew ends the loss, whatever comes of it.
    stream.Request("/nonexistent/tty");
    EXPECT_EQ(stream.GetState(), State::Idle);
}

// A capture played on a clock the test moves; the tick is called directly,
// ten milliseconds of that clock apart.
class Play : public Stream {
protected:
    void Start(const std::string& path, double speed, bool loop) {
        auto playback = std::make_unique<CCapturePlayback>([this] { return now; });
        std::string error;
        ASSERT_TRUE(playback->Open(path, speed, loop, &error)) << error;
        stream.Play(std::move(playback), QFileInfo(QString::fromStdString(path)).fileName());
    }
    void Run(long long ms) {
        for (long long t = 0; t < ms && stream.IsPolling(); t += 10) {
            now += 10 * MS;
            stream.Tick();
        }
    }
    // The title the stream's state gives.
    QString Title() const { return WordTitle(stream.Title({})); }

    InEnglish english;
    long long now = 5000 * MS;
};

TEST_F(Play, SpeedPacesTheFrames) {
    // The line gives 23040 bytes a second; a frame is 6147 bytes.
    const struct {
        double speed;
        long long ms;
        long frames; // whole frames in the bytes of that time
    } cases[] = {
        {0.5, 4000, 7},    // 46080 bytes
        {1.0, 3000, 11},   // 69120 bytes
        {10.0, 2000, 74},  // 460800 bytes
        {100.0, 1000, 374} // 2304000 bytes
    };
    for (const auto& c : cases) {
        Start(DEMO, c.speed, true);
        const long before = stream.Receiver().FramesCompleted();
        Run(c.ms);
        const long frames = stream.Receiver().FramesCompleted() - before;
        EXPECT_GE(frames, c.frames - 1) << c.speed;
        EXPECT_LE(frames, c.frames) << c.speed;
    }
}

TEST_F(Play, PauseStopsTheFrameCount) {
    Start(DEMO, 10.0, false);
    EXPECT_EQ(stream.GetState(), State::Playing);
    Run(1000);
    const long frames = stream.Receiver().FramesCompleted();
    EXPECT_EQ(frames, 37); // 230400 bytes
    stream.PauseOrHold();
    EXPECT_TRUE(Title().contains("paused")) << Title().toStdString();
    EXPECT_FALSE(stream.Hold().IsHeld()) << "a capture pauses rather than holds";
    Run(5000);
    EXPECT_EQ(stream.Receiver().FramesCompleted(), frames);
    stream.PauseOrHold();
    EXPECT_EQ(Title(), "Vantor \u2014 playing demo_tones.bin \u00d710");
    Run(1000);
    EXPECT_EQ(stream.Receiver().FramesCompleted(), 40);
}

TEST_F(Play, EndsOrLoops) {
    Start(THREE_FRAMES, 10.0, false);
    Run(3000);
    EXPECT_EQ(stream.Receiver().FramesCompleted(), 3);
    EXPECT_FALSE(stream.IsPolling());
    EXPECT_EQ(stream.GetState(), State::Ended);
    EXPECT_FALSE(stream.IsLive()) << "the connect button may open a device";
    EXPECT_EQ(Title(), "Vantor \u2014 link_capture_wide_3frames.bin \u00d710 ended");
    // A device that does not open leaves the ended capture as it was; one
    // that opens takes its place.
    stream.Request("/nonexistent/tty");
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_NE(stream.Playback(), nullptr);
    EXPECT_EQ(stream.GetState(), State::Ended);
    PtyMaster pty;
    ASSERT_TRUE(pty.IsOpen());
    stream.Request(pty.SlavePath());
    EXPECT_EQ(stream.Playback(), nullptr);
    EXPECT_EQ(stream.GetState(), State::Receiving);

    CLiveStream looping;
    auto playback = std::make_unique<CCapturePlayback>([this] { return now; });
    std::string error;
    ASSERT_TRUE(playback->Open(THREE_FRAMES, 10.0, true, &error)) << error;
    looping.Play(std::move(playback), "three.bin");
    for (long long t = 0; t < 3000 && looping.IsPolling(); t += 10) {
        now += 10 * MS;
        looping.Tick();
    }
    // 691200 bytes: 37 passes and a half. Every pass gives its three frames.
    EXPECT_EQ(looping.Receiver().FramesCompleted(), 37 * 3 + 1);
    EXPECT_TRUE(looping.IsPolling());
    EXPECT_EQ(WordTitle(looping.Title({})), "Vantor \u2014 playing three.bin \u00d710 (loop)");
}

// A capture cut in the middle of a frame: looping must not complete that
// frame with the capture's first bytes.
TEST_F(Play, LoopNeverJoinsTheEndToTheStart) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.cap");
    const Bytes capture =
        Bytes{0x20, 0x41} + ToneFrame(100) + ToneFrame(100) + Head(ToneFrame(100), 3000);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(capture.data()),
                   static_cast<qint64>(capture.size()));
    }
    Start(path.toStdString(), 20.0, true);
    const CCapturePlayback* playback = stream.Playback();
    ASSERT_NE(playback, nullptr);
    while (playback->Pass() < 10)
        Run(10);
    // Every frame shown is the capture's whole tone frame, two a pass, and
    // nothing made of two passes.
    ASSERT_FALSE(shown.empty());
    const std::vector<double> tone(shown[0].samples.re, shown[0].samples.re + SAMPLES_PER_FRAME);
    for (const Frame& frame : shown)
        ASSERT_EQ(std::vector<double>(frame.samples.re, frame.samples.re + SAMPLES_PER_FRAME),
                  tone);
    const long frames = stream.Receiver().FramesCompleted();
    EXPECT_GE(frames, 2 * playback->Pass());
    EXPECT_LE(frames, 2 * playback->Pass() + 2);
}

} // namespace
