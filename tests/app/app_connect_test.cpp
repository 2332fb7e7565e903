// Connecting: what the COM box asks for, the failure box, the one-way switch
// to connected, and the timer's polling of the port.
#include "app/strings.h"
#include "app/tick.h"
#include "app/vantordlg.h"
#include "app_frames.h"
#include "app_support.h"
#include "link/comtext.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(ComText, ReadsNumbersLikeStrtolAndPathsAsThey) {
    const struct {
        const char* text;
        ComTarget::Kind kind;
        int number;
        const char* path;
    } cases[] = {
        {"3", ComTarget::Number, 3, ""},
        {" 12", ComTarget::Number, 12, ""},
        {"\t12abc", ComTarget::Number, 12, ""},
        {"COM3", ComTarget::Number, 0, ""},
        {"", ComTarget::Number, 0, ""},
        {"-5", ComTarget::Number, -5, ""},
        {"+7", ComTarget::Number, 7, ""},
        {"2147483647", ComTarget::Number, INT_MAX, ""},
        {"-2147483648", ComTarget::Number, INT_MIN, ""},
        {"2147483648", ComTarget::Invalid, 0, ""},
        {"-2147483649", ComTarget::Invalid, 0, ""},
        {"99999999999999999999999", ComTarget::Invalid, 0, ""},
        {"/dev/ttyUSB0", ComTarget::Path, 0, "/dev/ttyUSB0"},
        {"  /dev/pts/3", ComTarget::Path, 0, "/dev/pts/3"},
        {"3/dev/x", ComTarget::Number, 3, ""},
    };
    for (const auto& c : cases) {
        const ComTarget got = ParseComText(c.text);
        EXPECT_EQ(got.kind, c.kind) << '"' << c.text << '"';
        if (c.kind == ComTarget::Number) {
            EXPECT_EQ(got.number, c.number) << '"' << c.text << '"';
        }
        EXPECT_EQ(got.path, c.path) << '"' << c.text << '"';
    }
}

// A source that holds `queued` bytes and delivers them as told.
struct ScriptedPort : CByteSource {
    int queued = 0;
    int readLimit = INT_MAX; // a short read delivers at most this
    bool failRead = false;
    std::vector<int> asked;

    int BytesQueued() override { return queued; }
    bool Close() override { return true; }
    int Read(unsigned char* buffer, int count) override {
        asked.push_back(count);
        if (failRead)
            return -1;
        const int n = std::min(count, readLimit);
        std::fill(buffer, buffer + n, static_cast<unsigned char>(0x20));
        queued -= n;
        return n;
    }
};

TEST(Tick, ReadsAtMostTenThousandOfWhatIsQueued) {
    ScriptedPort port;
    port.queued = 25000;
    unsigned char buffer[MAX_BYTES_PER_TICK];
    std::vector<int> handedOn;
    for (int tick = 0; tick < 4; ++tick)
        handedOn.push_back(ReadTick(port, buffer));
    EXPECT_EQ(handedOn, (std::vector<int>{10000, 10000, 5000, 0}));
    EXPECT_EQ(port.asked, (std::vector<int>{10000, 10000, 5000})) << "no read when nothing waits";
}

TEST(Tick, HandsOnOnlyWhatArrived) {
    unsigned char buffer[MAX_BYTES_PER_TICK];
    ScriptedPort shortRead;
    shortRead.queued = 4000;
    shortRead.readLimit = 1500;
    EXPECT_EQ(ReadTick(shortRead, buffer), 1500);
    ScriptedPort failed;
    failed.queued = 4000;
    failed.failRead = true;
    EXPECT_EQ(ReadTick(failed, buffer), 0);
}

class Connect : public testing::Test {
protected:
    // Presses 接続 with this text in the COM box; the boxes that came up.
    std::vector<ModalAnswerer::Box> Press(const QString& text) {
        dlg.ComEdit()->setText(text);
        ModalAnswerer answerer;
        dlg.ConnectButton()->click();
        return answerer.Boxes();
    }

    CVantorDlg dlg;
};

TEST_F(Connect, FailureShowsTheBoxAndChangesNothing) {
    // Leave the receiver mid-hunt, to see that a failure does not reset it.
    const unsigned char partial[] = {0x55, 0x03, 0x0D};
    dlg.ProcessBytes(partial, 3);
    for (const char* text : {"0", "2147483648", "/nonexistent/tty", "99999"}) {
        const auto boxes = Press(QString::fromUtf8(text));
        ASSERT_EQ(boxes.size(), 1u) << text;
        EXPECT_EQ(boxes[0].title, QString::fromUtf8(TEXT_APP_TITLE));
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(TEXT_OPEN_FAILED));
        EXPECT_EQ(boxes[0].buttons, static_cast<int>(QMessageBox::Ok));
        EXPECT_FALSE(dlg.IsConnected()) << text;
        EXPECT_FALSE(dlg.IsPolling()) << text;
        EXPECT_EQ(dlg.Receiver().SyncShift(), 0x55030D) << text;
    }
}

TEST_F(Connect, RetryAfterFailureAndThenNeverAgain) {
    PtyMaster pty;
    ASSERT_TRUE(pty.IsOpen());
    EXPECT_EQ(Press("7").size(), 1u) << "COM 7 is not mapped yet";
    PortMap ports;
    ports.Map(7, pty.SlavePath());
    dlg.SetPortMap(ports);
    const unsigned char partial[] = {0x03, 0x0D};
    dlg.ProcessBytes(partial, 2);

    EXPECT_TRUE(Press(" 7").empty());
    EXPECT_TRUE(dlg.IsConnected());
    EXPECT_TRUE(dlg.IsPolling());
    EXPECT_EQ(dlg.Receiver().SyncShift(), 0) << "the receiver starts afresh";
    EXPECT_EQ(dlg.Receiver().State(), RX_HUNT);

    // Connected: the button does nothing, whatever the box says.
    EXPECT_TRUE(Press("0").empty());
    EXPECT_TRUE(dlg.IsConnected());
    EXPECT_TRUE(dlg.IsPolling());
}

TEST_F(Connect, FramesFromThePortReachTheViews) {
    PtyMaster pty;
    ASSERT_TRUE(pty.IsOpen());
    ShowAndExpose(dlg);
    // The box takes a device node as well as a number.
    EXPECT_TRUE(Press(QString::fromStdString(pty.SlavePath())).empty());
    ASSERT_TRUE(dlg.IsConnected());

    const Bytes stream = Bytes{0x41, 0x42} + ToneFrame(100) + ToneFrame(100);
    ASSERT_TRUE(pty.WriteAll(stream.data(), static_cast<int>(stream.size())));
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.FramesReceived() == 2; }));
    EXPECT_EQ(StrongestBin(dlg), 612);
    // The paint that follows lists the tone as the strongest peak.
    ProcessEventsUntil([] { return false; }, 50);
    const CRect spectrum = dlg.Plot(CVantorDlg::SPECTRUM).GetRect();
    const QImage& image = dlg.BackingImage();
    bool text = false;
    for (int y = spectrum.top; y < spectrum.top + 14; ++y)
        for (int x = spectrum.left + 20; x < spectrum.left + 120; ++x)
            text = text || image.pixel(x, y) == qRgb(200, 200, 200);
    EXPECT_TRUE(text) << "the peak list's first row is drawn";
}

} // namespace
