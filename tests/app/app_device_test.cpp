// The window and real-world devices: the reason a port does not open, a
// device lost and found again, switching ports, Enter in the COM box, the
// ports offered, and the network source.
#include "app/program/commandline.h"
#include "app/program/listports.h"
#include "app/stream/failuretext.h"
#include "app/strings.h"
#include "app/window/vantordlg.h"
#include "app_frames.h"
#include "app_support.h"
#include "link/capture_writer.h"
#include "link/comport.h"
#include "link/connection.h"
#include "link/tcpsource.h"
#include "sim/tcp_server.h"
#include "tests/core/fake_port_tree.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// True while some descriptor of this process is open on `path`.
bool HoldsOpen(const std::string& path) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == path)
            return true;
    }
    return false;
}

// The node opens and can be locked: nobody holds it any more.
bool Free(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const bool free = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        close(fd);
    return free;
}

void PressEnterIn(QWidget* widget) {
    widget->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

class Device : public testing::Test {
protected:
    Device() { ShowAndExpose(dlg); }

    // Types the text into the COM box and presses 接続; the boxes that came
    // up at once.
    std::vector<ModalAnswerer::Box> Press(const std::string& text) {
        ComEdit(dlg)->setText(QString::fromStdString(text));
        ModalAnswerer answerer;
        ConnectButton(dlg)->click();
        return answerer.Boxes();
    }
    // Presses 接続 and waits for the box a network connect brings.
    std::vector<ModalAnswerer::Box> PressAndWaitForBox(const std::string& text) {
        ComEdit(dlg)->setText(QString::fromStdString(text));
        ModalAnswerer answerer;
        ConnectButton(dlg)->click();
        EXPECT_TRUE(ProcessEventsUntil([&] { return !answerer.Boxes().empty(); }, 15000))
            << "no message box came";
        return answerer.Boxes();
    }
    bool Send(PtyMaster& pty, const Bytes& bytes) {
        return pty.WriteAll(bytes.data(), static_cast<int>(bytes.size()));
    }
    // Waits until the views were given `count` frames in all, whatever the
    // source.
    bool WaitForFrames(long count) {
        return ProcessEventsUntil([&] { return framesShown >= count; }, 10000);
    }
    // Waits until bytes of a frame after the last one shown were read.
    bool WaitForMidFrame() {
        return ProcessEventsUntil([&] { return ReadsInsideAFrame(dlg); }, 10000);
    }
    QString Title() const { return dlg.windowTitle(); }

    CVantorDlg dlg;
    long framesShown = 0;
    void SetUp() override {
        dlg.SetFrameObserver([this] { ++framesShown; });
    }
};

TEST_F(Device, TheFailureBoxGivesTheReason) {
    char pattern[] = "/tmp/vantor-device-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string file = dir + "/capture.bin";
    close(open(file.c_str(), O_WRONLY | O_CREAT, 0644));
    PtyMaster held;
    CComPort holder;
    ASSERT_TRUE(holder.OpenPath(held.SlavePath(), LINE_BAUD));
    const std::string freePort = [] {
        CSimTcpServer probe;
        std::string error;
        probe.Listen({"127.0.0.1", "0"}, error);
        return std::to_string(probe.Port());
    }();

    const struct {
        std::string text;
        std::string detail;
    } cases[] = {
        {dir + "/ttyUSB0", dir + "/ttyUSB0: デバイスがありません"},
        {file, file + ": シリアルデバイスではありません"},
        {held.SlavePath(), held.SlavePath() + ": 他のプログラムが使用中です"},
        {"0", "COM0: デバイスがありません"},
        {"abc", "abc: ポート番号、デバイスのパス、tcp:ホスト:ポートのいずれでもありません"},
        {"", "ポートを入力してください"},
        {"tcp:localhost",
         "tcp:localhost: ポート番号、デバイスのパス、tcp:ホスト:ポートのいずれでもありません"},
        {"tcp:127.0.0.1:" + freePort, "127.0.0.1:" + freePort + ": 接続を拒否されました"},
        {"tcp:no..such.invalid:5000", "no..such.invalid:5000: ホストが見つかりません"},
    };
    for (const auto& c : cases) {
        const auto boxes = PressAndWaitForBox(c.text);
        ASSERT_EQ(boxes.size(), 1u) << c.text;
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(TEXT_OPEN_FAILED));
        EXPECT_TRUE(boxes[0].detail.startsWith(QString::fromStdString(c.detail)))
            << boxes[0].detail.toStdString();
        EXPECT_FALSE(dlg.Stream().IsLive()) << c.text;
        EXPECT_EQ(Title(), QString::fromUtf8(TEXT_APP_TITLE)) << c.text;
    }
    std::filesystem::remove_all(dir);
}

// A message box is wide enough for a long device path on one line.
TEST_F(Device, AFailureBoxHoldsAPathOnOneLine) {
    const std::string path =
        "/dev/serial/by-id/usb-Silicon_Labs_CP2102N_USB_to_UART_Bridge_Controller_0001-if00-port0";
    const auto boxes = Press(path);
    ASSERT_EQ(boxes.size(), 1u);
    const QString firstLine = boxes[0].detail.section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(firstLine.startsWith(QString::fromStdString(path)));
    EXPECT_GE(boxes[0].detailWidth, boxes[0].detailLineWidth);
}

TEST(FailureText, PermissionDeniedNamesTheGroupToJoinOrTheOwner) {
    // The window's own check of this reason needs a user without root's
    // rights; the core's tests open a node as one.
    LinkFailure failure(LinkFailure::PermissionDenied, "/dev/ttyUSB0");
    failure.group = "dialout";
    const QString text = FailureText(failure);
    EXPECT_TRUE(text.startsWith(QStringLiteral("/dev/ttyUSB0: アクセスが拒否されました\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("sudo usermod -aG dialout $USER")))
        << text.toStdString();
    failure.group.clear();
    EXPECT_FALSE(FailureText(failure).contains(QStringLiteral("usermod")));
    // No group may open it: its owner is named, with a udev rule as the way
    // in, for the system's serial group where there is one.
    failure.owner = "root";
    const struct {
        const char* serialGroup;
        const char* advice;
    } noGroup[] = {
        {"dialout", "開けるのは所有者 root だけです。udev ルールでグループ「dialout」に読み書きを"
                    "許可し (GROUP=\"dialout\", MODE=\"0660\")、そのグループに参加してください"},
        {"",
         "開けるのは所有者 root だけです。udev ルールでこのデバイスの読み書きをあなたのユーザーに"
         "許可してください"},
    };
    for (const auto& c : noGroup) {
        failure.serialGroup = c.serialGroup;
        EXPECT_EQ(FailureText(failure), QStringLiteral("/dev/ttyUSB0: アクセスが拒否されました\n") +
                                            QString::fromUtf8(c.advice));
    }
}

TEST_F(Device, ALostDeviceIsClosedAndReportedOnce) {
    char pattern[] = "/tmp/vantor-device-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string link = std::string(pattern) + "/receiver";
    auto pty = std::make_unique<PtyMaster>();
    const std::string node = pty->SlavePath();
    std::filesystem::create_symlink(node, link);
    ASSERT_TRUE(Press(link).empty());
    ASSERT_TRUE(Send(*pty, ToneFrame(100) + ToneFrame(-40)));
    ASSERT_TRUE(WaitForFrames(2));
    int titleChanges = 0;
    QObject::connect(&dlg, &QWidget::windowTitleChanged, [&] { ++titleChanges; });

    // The other side closes in the middle of a frame, and its name goes, as
    // udev removes an unplugged adapter's.
    ASSERT_TRUE(Send(*pty, Head(ToneFrame(7), 3000)));
    ASSERT_TRUE(WaitForMidFrame());
    pty.reset();
    std::filesystem::remove(link);
    QElapsedTimer clock;
    clock.start();
    ModalAnswerer answerer;
    ASSERT_TRUE(ProcessEventsUntil([&] { return !dlg.Stream().IsLive(); }));
    // Measured on the event loop's clock; a tick is 10 ms.
    RecordProperty("lost_after_ms", static_cast<int>(clock.elapsed()));
    EXPECT_FALSE(dlg.Stream().IsPolling());
    EXPECT_FALSE(HoldsOpen(node)) << "the node is released";
    EXPECT_TRUE(Title().contains(QStringLiteral("デバイスが切断されました")))
        << Title().toStdString();
    EXPECT_TRUE(Title().endsWith(QStringLiteral("、再接続を待っています")))
        << "the title says the name is watched for: " << Title().toStdString();
    EXPECT_TRUE(WatchesForTheDevice(dlg));

    // Several looks for the name; what the watch costs is measured in the
    // faults' tests, with a bare terminal lost at the same time. Looks leave
    // no trace outside, so their time is waited out.
    IdleFor(6 * CConnection::SERIAL_RETRY_MS);
    EXPECT_EQ(framesShown, 2);
    EXPECT_EQ(StrongestBin(dlg), 512 - 40) << "the views keep the last block";
    // Then the name comes back: the reconnect shows that the watch went on,
    // and anything the looks would have said came before it.
    auto back = std::make_unique<PtyMaster>();
    std::filesystem::create_symlink(back->SlavePath(), link);
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Stream().IsLive(); }));
    EXPECT_EQ(titleChanges, 2) << "the loss reported once, then the reconnect";
    EXPECT_TRUE(answerer.Boxes().empty()) << "no box for a loss";
    std::filesystem::remove_all(pattern);
}

TEST_F(Device, ReconnectsWhenTheSameNameComesBack) {
    char pattern[] = "/tmp/vantor-device-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string link = std::string(pattern) + "/receiver";
    auto first = std::make_unique<PtyMaster>();
    std::filesystem::create_symlink(first->SlavePath(), link);
    ASSERT_TRUE(Press(link).empty());
    ASSERT_TRUE(Send(*first, ToneFrame(100)));
    ASSERT_TRUE(WaitForFrames(1));
    ASSERT_TRUE(Send(*first, Head(ToneFrame(5), 2000)));
    ASSERT_TRUE(WaitForMidFrame());
    first.reset();
    std::filesystem::remove(link);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !dlg.Stream().IsLive(); }));
    int titleChanges = 0;
    QObject::connect(&dlg, &QWidget::windowTitleChanged, [&] { ++titleChanges; });
    ModalAnswerer answerer;
    // A few looks for a name that is not there; they leave no trace outside,
    // so their time is waited out.
    IdleFor(600);

    // The device comes back at a new node, under the same name.
    PtyMaster second;
    std::filesystem::create_symlink(second.SlavePath(), link);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Stream().IsLive(); }));
    RecordProperty("reconnected_after_ms", static_cast<int>(clock.elapsed()));
    EXPECT_TRUE(dlg.Stream().IsPolling());
    // The loss is no longer told; the device is named. The looks before
    // said nothing.
    EXPECT_EQ(Title(), QStringLiteral("Vantor \u2014 ") + QString::fromStdString(link));
    EXPECT_EQ(titleChanges, 1);
    EXPECT_TRUE(answerer.Boxes().empty());
    ASSERT_TRUE(Send(second, ToneFrame(-60)));
    ASSERT_TRUE(WaitForFrames(2));
    // The receive state starts afresh: the frame cut by the loss is no part
    // of the new device's first.
    EXPECT_EQ(dlg.Result().frame.number, 1);
    EXPECT_EQ(StrongestBin(dlg), 512 - 60);
    std::filesystem::remove_all(pattern);
}

// A recording goes on across a loss and the reconnect, and holds the bytes
// as they came: the head of the frame that was cut, then the new stream. One
// file, nothing added, nothing dropped.
TEST_F(Device, ARecordingGoesOnAcrossALossAndTheReconnect) {
    char pattern[] = "/tmp/vantor-device-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string link = std::string(pattern) + "/receiver";
    const std::string capture = std::string(pattern) + "/across.cap";
    auto first = std::make_unique<PtyMaster>();
    std::filesystem::create_symlink(first->SlavePath(), link);
    ASSERT_TRUE(Press(link).empty());
    const int fd = open(capture.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    dlg.StartRecording(CCaptureWriter::Adopt(fd, capture));
    ASSERT_TRUE(IsRecording(dlg));

    const Bytes before = ToneFrame(100) + Head(ToneFrame(5), 2000);
    ASSERT_TRUE(Send(*first, before));
    ASSERT_TRUE(WaitForFrames(1));
    ASSERT_TRUE(WaitForMidFrame());
    first.reset();
    std::filesystem::remove(link);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !dlg.Stream().IsLive(); }));
    EXPECT_TRUE(IsRecording(dlg)) << "a loss does not end the recording";

    PtyMaster second;
    std::filesystem::create_symlink(second.SlavePath(), link);
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Stream().IsLive(); }));
    const Bytes after = ToneFrame(-60);
    ASSERT_TRUE(Send(second, after));
    ASSERT_TRUE(WaitForFrames(2));
    EXPECT_EQ(StrongestBin(dlg), 512 - 60) << "live, the new stream starts afresh";
    EXPECT_TRUE(IsRecording(dlg));
    EXPECT_EQ(StreamTitle(dlg).recording.fileName, "across.cap") << "still the same file";

    const Bytes all = before + after;
    auto read = [&] {
        std::ifstream in(capture, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_TRUE(ProcessEventsUntil([&] { return read().size() >= all.size(); }, 10000));
    EXPECT_EQ(read(), all);
    std::filesystem::remove_all(pattern);
}

TEST_F(Device, TypingAnotherPortAndEnterSwitchesToIt) {
    PtyMaster first;
    PtyMaster second;
    ComEdit(dlg)->setText(QString::fromStdString(first.SlavePath()));
    {
        ModalAnswerer answerer;
        PressEnterIn(ComEdit(dlg));
        EXPECT_TRUE(answerer.Boxes().empty());
    }
    ASSERT_TRUE(dlg.Stream().IsLive()) << "Enter in the COM box connects";
    EXPECT_TRUE(dlg.isVisible()) << "and does not end the program";
    ASSERT_TRUE(Send(first, ToneFrame(20)));
    ASSERT_TRUE(WaitForFrames(1));
    EXPECT_FALSE(Free(first.SlavePath()));

    // Half a frame from the first port, then the user switches.
    ASSERT_TRUE(Send(first, Head(ToneFrame(30), 1000)));
    ASSERT_TRUE(WaitForMidFrame());
    ComEdit(dlg)->setText(QString::fromStdString(second.SlavePath()));
    PressEnterIn(ComEdit(dlg));
    EXPECT_TRUE(dlg.Stream().IsLive());
    EXPECT_EQ(StreamTitle(dlg).source->name.toStdString(), second.SlavePath());
    EXPECT_TRUE(Free(first.SlavePath())) << "the first port is released";
    ASSERT_TRUE(Send(second, ToneFrame(-90)));
    ASSERT_TRUE(WaitForFrames(2));
    // The half frame is dropped: the second port's frame is whole, and its
    // first.
    EXPECT_EQ(dlg.Result().frame.number, 1);
    EXPECT_EQ(StrongestBin(dlg), 512 - 90);
    EXPECT_TRUE(dlg.isVisible());
}

TEST(PortList, CommandLineAndCompleterOfferThePortsPresent) {
    FakePortTree tree;
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    EXPECT_EQ(RunListPorts(tree.Root(), out), 0);
    std::fclose(out);
    const std::string listing(text, size);
    std::free(text);
    EXPECT_EQ(listing, "/dev/ttyACM0  2341:0043  Arduino (www.arduino.cc)\n"
                       "/dev/ttyS0\n"
                       "/dev/ttyS10\n"
                       "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 -> "
                       "/dev/ttyUSB0  0403:6001  FTDI FT232R USB UART\n");

    CVantorDlg dlg;
    dlg.SetPortRoot(tree.Root());
    QAbstractItemModel* model = ComEdit(dlg)->completer()->model();
    QStringList offered;
    for (int row = 0; row < model->rowCount(); ++row)
        offered << model->index(row, 0).data().toString();
    EXPECT_EQ(offered, QStringList({"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS10",
                                    "/dev/serial/by-id/"
                                    "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
                                    "/dev/ttyUSB0"}));
    // The completer offers the ports that start with what is typed, and
    // nothing for a number: no port's path starts with a digit.
    QCompleter* completer = ComEdit(dlg)->completer();
    completer->setCompletionPrefix(QStringLiteral("/dev/ttyS"));
    EXPECT_EQ(completer->completionCount(), 2);
    completer->setCompletionPrefix(QStringLiteral("1"));
    EXPECT_EQ(completer->completionCount(), 0);
    const QString tip = ComEdit(dlg)->toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("/dev/ttyACM0  2341:0043  Arduino (www.arduino.cc)")))
        << tip.toStdString();
    EXPECT_FALSE(tip.contains(QStringLiteral("ttyS1\n")));

    char empty[] = "/tmp/vantor-noports-XXXXXX";
    ASSERT_NE(mkdtemp(empty), nullptr);
    out = open_memstream(&text, &size);
    EXPECT_EQ(RunListPorts(empty, out), 0);
    std::fclose(out);
    EXPECT_EQ(std::string(text, size), "no serial ports found\n");
    std::free(text);
    dlg.SetPortRoot(empty);
    EXPECT_EQ(ComEdit(dlg)->completer()->model()->rowCount(), 0);
    EXPECT_TRUE(ComEdit(dlg)->toolTip().contains(QStringLiteral("シリアルポートが見つかりません")));
    std::filesystem::remove(empty);
}

// The box keeps its size; the popup shows whole by-id names, and the
// tooltip the box's whole text once it no longer fits.
TEST(PortList, LongNamesShowWholeInThePopupAndTheTooltip) {
    FakePortTree tree;
    CVantorDlg dlg;
    dlg.SetPortRoot(tree.Root());
    ShowAndExpose(dlg);
    auto* box = dlg.findChild<QLineEdit*>(QStringLiteral("com"));
    const QRect boxGeometry = box->geometry();
    const QString longest =
        QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    box->setFocus();
    box->setText(QStringLiteral("/dev/s"));
    box->completer()->setCompletionPrefix(box->text());
    box->completer()->complete();
    QAbstractItemView* popup = box->completer()->popup();
    ASSERT_TRUE(ProcessEventsUntil([&] { return popup->isVisible(); }));
    EXPECT_TRUE(ProcessEventsUntil([&] {
        return popup->width() >= popup->fontMetrics().horizontalAdvance(longest);
    })) << popup->width();
    EXPECT_EQ(box->geometry(), boxGeometry);

    const struct {
        QString text;
        bool whole; // the tooltip opens with the text
    } cases[] = {{longest, true}, {QStringLiteral("1"), false}};
    for (const auto& c : cases) {
        box->completer()->popup()->hide();
        box->setText(c.text);
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(box, &help);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : box->toolTip();
        EXPECT_EQ(shown.startsWith(c.text + QLatin1Char('\n')), c.whole) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(box->toolTip())) << "the usual hint follows";
        QToolTip::hideText();
    }
}

TEST(PortList, CommandLineTakesListPortsAndNetworkEntries) {
    using V = std::vector<std::string>;
    EXPECT_EQ(ParseCommandLine(V{"--list-ports"}, 100, 100).mode, CommandLine::ListPorts);
    const CommandLine mapped = ParseCommandLine(V{"--com=2=tcp:[::1]:7000"}, 100, 100);
    EXPECT_EQ(mapped.error, "");
    EXPECT_EQ(mapped.portMap.PathFor(2), "tcp:[::1]:7000");
    // The box's numbers start at 1.
    for (const char* entry :
         {"2=tcp:host", "2=tcp:", "2=tcp:::1:7000", "0=/dev/null", "-1=/dev/x"}) {
        const CommandLine bad = ParseCommandLine(V{"--com", entry}, 100, 100);
        EXPECT_EQ(bad.error, "--com wants N=PATH or N=tcp:HOST:PORT with N from 1, not '" +
                                 std::string(entry) + "'");
    }
}

TEST(PortList, ListingOrTheVersionWithAnotherOptionIsAConflict) {
    using V = std::vector<std::string>;
    const struct {
        V args;
        const char* error;
    } cases[] = {
        {{"--list-ports", "--dump", "x"}, "--list-ports cannot be combined with --dump"},
        {{"--dump", "x", "--list-ports"}, "--list-ports cannot be combined with --dump"},
        {{"--com", "1=/dev/x", "--list-ports"}, "--list-ports cannot be combined with --com"},
        {{"--list-ports", "--screenshot=a.png"},
         "--list-ports cannot be combined with --screenshot"},
        {{"--version", "--list-ports"}, "--version cannot be combined with --list-ports"},
        {{"--scale", "2", "--version"}, "--version cannot be combined with --scale"},
        {{"--list-ports", "--list-ports"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCommandLine(c.args, 100, 100).error, c.error) << c.args.front();
}

// A server that sends `frames` whole frames, then half of one and hangs up;
// or, with frames < 0, whole frames until stopped.
class StreamServer {
public:
    StreamServer(const std::string& port, int frames, int offset) {
        std::string error;
        m_ok = m_server.Listen({"127.0.0.1", port}, error);
        m_thread = std::thread([this, frames, offset] {
            m_server.Serve([frames, offset](int fd, const std::atomic<bool>& stop) {
                const Bytes frame = ToneFrame(offset);
                for (int i = 0; (frames < 0 || i < frames) && !stop; ++i) {
                    if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) < 0)
                        return;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                if (frames >= 0)
                    send(fd, frame.data(), frame.size() / 2, MSG_NOSIGNAL);
            });
        });
    }
    ~StreamServer() {
        m_server.Stop();
        m_thread.join();
    }
    bool Ok() const { return m_ok; }
    std::string Port() const { return std::to_string(m_server.Port()); }

private:
    CSimTcpServer m_server;
    bool m_ok = false;
    std::thread m_thread;
};

TEST_F(Device, ANetworkSourceIsLostAndFoundLikeADevice) {
    auto server = std::make_unique<StreamServer>("0", 2, 100);
    ASSERT_TRUE(server->Ok());
    const std::string port = server->Port();
    // Through the COM box's number, mapped on the command line.
    PortMap ports;
    ports.Map(5, "tcp:127.0.0.1:" + port);
    dlg.SetPortMap(ports);
    ASSERT_TRUE(Press("5").empty());
    EXPECT_EQ(Title(), QString::fromUtf8(TEXT_APP_TITLE) + QStringLiteral(" \u2014 接続中: 5"))
        << "the title says what is being connected to";
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Stream().IsLive(); }));
    ASSERT_TRUE(WaitForFrames(2));
    // The server hangs up mid-frame: the connection is lost.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !dlg.Stream().IsLive(); }));
    EXPECT_TRUE(Title().contains(QStringLiteral("サーバーが接続を閉じました")))
        << Title().toStdString();
    EXPECT_EQ(framesShown, 2);
    EXPECT_TRUE(Title().endsWith(QStringLiteral("、再接続を待っています")))
        << Title().toStdString();
    server.reset();
    // A look or two finds the port refusing: neither a box nor a new title
    // until the server is back. Looks leave no trace outside, so their time
    // is waited out; the reconnect then shows the watch went on.
    int titleChanges = 0;
    QObject::connect(&dlg, &QWidget::windowTitleChanged, [&] { ++titleChanges; });
    ModalAnswerer answerer;
    IdleFor(CConnection::NETWORK_RETRY_MS + 500);

    // The server comes back on the same port.
    StreamServer back(port, -1, -30);
    ASSERT_TRUE(back.Ok());
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Stream().IsLive(); }, 10000));
    EXPECT_TRUE(answerer.Boxes().empty()) << "refused attempts go unreported";
    EXPECT_EQ(titleChanges, 1) << "only the reconnect";
    // Back, and until a frame comes the time without frames runs on from the
    // last one before the loss.
    const QString source =
        QStringLiteral("Vantor \u2014 tcp:127.0.0.1:") + QString::fromStdString(port);
    EXPECT_TRUE(Title() == source || Title().startsWith(source + QStringLiteral(" \u00b7 ")))
        << Title().toStdString();
    EXPECT_FALSE(Title().contains(QStringLiteral("再接続を待っています"))) << Title().toStdString();
    ASSERT_TRUE(WaitForFrames(4));
    EXPECT_TRUE(ProcessEventsUntil([&] {
        return !Title().contains(QStringLiteral("再接続しました"));
    })) << Title().toStdString();
    EXPECT_EQ(StrongestBin(dlg), 512 - 30);
}

// A server that sends each client one frame, its tone a bin further out
// for each, then nothing, while keeping the connection open: hung, or the
// device behind it gone quiet.
class SilentServer {
public:
    SilentServer() {
        std::string error;
        m_ok = m_server.Listen({"127.0.0.1", "0"}, error);
        m_thread = std::thread([this] {
            m_server.Serve([this](int fd, const std::atomic<bool>& stop) {
                const Bytes frame = ToneFrame(-70 - ++m_clients);
                send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
                // Until the client hangs up or the server stops.
                unsigned char byte;
                while (!stop && recv(fd, &byte, 1, MSG_DONTWAIT) < 0 &&
                       (errno == EAGAIN || errno == EWOULDBLOCK))
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            });
        });
    }
    ~SilentServer() {
        m_server.Stop();
        m_thread.join();
    }
    bool Ok() const { return m_ok; }
    std::string Port() const { return std::to_string(m_server.Port()); }
    int Clients() const { return m_clients; }

private:
    CSimTcpServer m_server;
    bool m_ok = false;
    std::atomic<int> m_clients{0};
    std::thread m_thread;
};

// A silent connection never makes the socket readable: the window still
// gives it up at the silence limit, says so, and connects again by itself.
TEST_F(Device, ASilentServerIsGivenUpAndConnectedAgain) {
    SilentServer server;
    ASSERT_TRUE(server.Ok());
    ASSERT_TRUE(Press("tcp:127.0.0.1:" + server.Port()).empty());
    ASSERT_TRUE(WaitForFrames(1));
    QElapsedTimer silent;
    silent.start();
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return dlg.Stream().GetState() == CLiveStream::State::Lost; },
                           CTcpSource::SILENCE_LIMIT_MS + 5000))
        << "the silent connection is given up";
    RecordProperty("given_up_after_ms", static_cast<int>(silent.elapsed()));
    // Not before the limit of 10 s: the silence began with the frame's last
    // byte, at most a moment before the frame showed here.
    EXPECT_GE(silent.elapsed(), 9500) << "given up before the silence limit";
    const LinkFailure failure = StreamTitle(dlg).source->failure;
    EXPECT_EQ(CauseOf(failure), FailureCause::Silent);
    EXPECT_TRUE(Title().endsWith(QStringLiteral(" \u00b7 ") + FailureReasonText(failure) +
                                 QStringLiteral("、再接続を待っています")))
        << Title().toStdString();
    ASSERT_TRUE(WaitForFrames(2)) << "connected again, and the next client's frame shown";
    EXPECT_EQ(server.Clients(), 2);
    EXPECT_EQ(StrongestBin(dlg), 512 - 72);
}

TEST_F(Device, AnIPv6LiteralInTheBox) {
    CSimTcpServer server;
    std::string error;
    if (!server.Listen({"::1", "0"}, error))
        GTEST_SKIP() << "no IPv6 loopback: " << error;
    std::thread serving([&] {
        server.Serve([](int fd, const std::atomic<bool>&) {
            const Bytes frame = ToneFrame(44);
            send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        });
    });
    EXPECT_TRUE(Press("tcp:[::1]:" + std::to_string(server.Port())).empty());
    EXPECT_TRUE(WaitForFrames(1));
    EXPECT_EQ(StrongestBin(dlg), 512 + 44);
    server.Stop();
    serving.join();
}

} // namespace
