// What the title says about the device or server being read, in both of the
// window's languages: its name, the frame rate, the bytes skipped, a stall,
// and bytes that make no frames; then the same seen on a pseudo-terminal.
#include "app/stream/title.h"
#include "app/strings.h"
#include "app/window/vantordlg.h"
#include "app_english.h"
#include "app_frames.h"
#include "app_support.h"
#include "link/linkhealth.h"
#include "tests/receiver_model.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <random>

namespace {

struct Row {
    LinkHealthStatus::State state;
    double framesPerSecond;
    int secondsWithoutFrames;
    long long bytesSkipped;
    const char* japanese;
    const char* english;
};

const Row kRows[] = {
    {LinkHealthStatus::Idle, -1.0, 0, 0, "/dev/ttyUSB0", "/dev/ttyUSB0"},
    // Connected, and the first frames not yet timed.
    {LinkHealthStatus::Receiving, -1.0, 0, 0, "/dev/ttyUSB0", "/dev/ttyUSB0"},
    {LinkHealthStatus::Receiving, 3.66, 0, 0, "/dev/ttyUSB0 · 3.7 フレーム/秒",
     "/dev/ttyUSB0 · 3.7 frames/s"},
    {LinkHealthStatus::Receiving, 3.7, 0, 1234,
     "/dev/ttyUSB0 · 3.7 フレーム/秒 · 1,234 バイトをスキップ",
     "/dev/ttyUSB0 · 3.7 frames/s · 1,234 bytes skipped"},
    // A stall says nothing of a rate that no longer holds.
    {LinkHealthStatus::Stalled, 3.7, 12, 0, "/dev/ttyUSB0 · 12 秒間フレームがありません",
     "/dev/ttyUSB0 · no frames for 12 s"},
    {LinkHealthStatus::Stalled, -1.0, 2, 7,
     "/dev/ttyUSB0 · 2 秒間フレームがありません · 7 バイトをスキップ",
     "/dev/ttyUSB0 · no frames for 2 s · 7 bytes skipped"},
    {LinkHealthStatus::NoFrames, -1.0, 4, 50000,
     "/dev/ttyUSB0 · バイトは届きますがフレームになりません: 230400 "
     "以外のボーレートか、別の機器がつながっていませんか? · 50,000 バイトをスキップ",
     "/dev/ttyUSB0 · bytes arrive without frames: another baud rate than 230400, or another "
     "device on the port? · 50,000 bytes skipped"},
};

LinkHealthStatus StatusOf(const Row& row) {
    LinkHealthStatus status;
    status.state = row.state;
    status.framesPerSecond = row.framesPerSecond;
    status.secondsWithoutFrames = row.secondsWithoutFrames;
    status.bytesSkipped = row.bytesSkipped;
    return status;
}

TEST(LinkTitle, EveryStateInBothLanguages) {
    const QString source = QStringLiteral("/dev/ttyUSB0");
    for (const Row& row : kRows) {
        const QString japanese = LinkTitlePart(source, StatusOf(row));
        EXPECT_EQ(japanese.toStdString(), row.japanese) << "state " << row.state;
        // Past the device's name, no English word.
        EXPECT_FALSE(japanese.mid(source.size()).contains(QRegularExpression("[A-Za-z]{2}")))
            << japanese.toStdString();
    }
    const InEnglish english;
    for (const Row& row : kRows)
        EXPECT_EQ(LinkTitlePart(source, StatusOf(row)).toStdString(), row.english)
            << "state " << row.state;
}

class LinkOnPty : public testing::Test {
protected:
    LinkOnPty() {
        ShowAndExpose(dlg);
        ComEdit(dlg)->setText(QString::fromStdString(pty.SlavePath()));
        ConnectButton(dlg)->click();
    }
    bool Send(const Bytes& bytes) {
        return pty.WriteAll(bytes.data(), static_cast<int>(bytes.size()));
    }
    // Runs the window until its title contains `text`, for at most `ms`.
    bool TitleSays(const QString& text, int ms) {
        return ProcessEventsUntil([&] { return dlg.windowTitle().contains(text); }, ms);
    }

    PtyMaster pty;
    CVantorDlg dlg;
};

TEST_F(LinkOnPty, TheTitleNamesThePortAndTellsAStallUntilFramesReturn) {
    const InEnglish english;
    ASSERT_TRUE(dlg.Stream().IsLive());
    const QString name = QString::fromStdString(pty.SlavePath());
    EXPECT_TRUE(TitleSays(name, 2000)) << dlg.windowTitle().toStdString();
    ASSERT_TRUE(Send(ToneFrame(10) + ToneFrame(20) + ToneFrame(30)));
    // Seven frame times without a frame is a stall; the title keeps counting.
    ASSERT_TRUE(TitleSays(QStringLiteral("no frames for"), 5000))
        << dlg.windowTitle().toStdString();
    EXPECT_TRUE(dlg.windowTitle().startsWith(QStringLiteral("Vantor \u2014 ") + name + " \u00b7 "))
        << dlg.windowTitle().toStdString();
    EXPECT_FALSE(dlg.windowTitle().contains(QStringLiteral("skipped")));
    ASSERT_TRUE(Send(ToneFrame(40)));
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return !dlg.windowTitle().contains(QStringLiteral("no frames for")); }, 3000))
        << dlg.windowTitle().toStdString();
}

TEST_F(LinkOnPty, RandomBytesAreToldAsBytesWithoutFramesWithTheCountSkipped) {
    const InEnglish english;
    ASSERT_TRUE(dlg.Stream().IsLive());
    std::mt19937 random(22);
    const QString notice = QStringLiteral("bytes arrive without frames");
    QElapsedTimer clock;
    clock.start();
    // Noise without a break, each piece sent once the window has read the
    // last, as a device at another rate sends it.
    long long sent = 0;
    ReceiverModel model;
    while (!dlg.windowTitle().contains(notice) && clock.elapsed() < 8000) {
        Bytes noise(600);
        for (auto& byte : noise) {
            byte = static_cast<unsigned char>(random());
            model.Feed(byte);
        }
        ASSERT_TRUE(Send(noise));
        sent += static_cast<long long>(noise.size());
        ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Stream().BytesRead() >= sent; }, 2000));
    }
    ASSERT_TRUE(dlg.windowTitle().contains(notice)) << dlg.windowTitle().toStdString();
    // The count the title gives is the one the receiving rules give for
    // everything sent, once the title has caught up with the last read.
    ASSERT_GT(model.Skipped(), 0);
    const QString skipped = QLocale().toString(model.Skipped()) + QStringLiteral(" bytes skipped");
    EXPECT_TRUE(TitleSays(skipped, 2000))
        << dlg.windowTitle().toStdString() << ", not " << skipped.toStdString();
}

} // namespace
