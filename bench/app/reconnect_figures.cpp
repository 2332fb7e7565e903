// How long the window takes to show the device again after it comes back:
// the program's window on Qt's offscreen platform, a simulated device at the
// line rate, lost and brought back several times. Prints, for each return,
// the time from the device being there again to the first paint of a frame
// it sent, for a serial device (a pseudo-terminal behind a link that goes
// and comes back, as udev handles a by-id name) and for a TCP server that
// restarts on the same port.
//
//   reconnect_figures [--rounds N]
#include "app/window/vantordlg.h"
#include "sim/frames.h"
#include "sim/line_pacer.h"
#include "sim/tcp_server.h"
#include "window_support.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Notes the time of the first paint after a frame arrived.
class TimedWindow : public CVantorDlg {
public:
    Clock::time_point firstFramePaint{};
    long framesAtArm = -1;

    void Arm() {
        framesAtArm = Stream().Receiver().FramesCompleted();
        firstFramePaint = {};
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        CVantorDlg::paintEvent(event);
        if (framesAtArm >= 0 && Stream().Receiver().FramesCompleted() > framesAtArm &&
            firstFramePaint == Clock::time_point{})
            firstFramePaint = Clock::now();
    }
};

// Writes the simulator's stream at the line rate to `fd` until stopped.
void Stream(int fd, const std::atomic<bool>& stop, bool socket) {
    SimOptions options;
    CSimFrames frames(options);
    CLinePacer pacer(LINE_BYTES_PER_SECOND, 10000);
    std::vector<unsigned char> pending;
    while (!stop) {
        const long due = pacer.NextAllowance();
        while (static_cast<long>(pending.size()) < due) {
            const std::vector<unsigned char>& frame = frames.Next();
            pending.insert(pending.end(), frame.begin(), frame.end());
        }
        if (due <= 0)
            continue;
        const ssize_t n = socket ? send(fd, pending.data(), static_cast<size_t>(due), MSG_NOSIGNAL)
                                 : write(fd, pending.data(), static_cast<size_t>(due));
        if (n <= 0)
            return;
        pacer.Sent(n);
        pending.erase(pending.begin(), pending.begin() + n);
    }
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(seconds);
    while (!done() && Clock::now() < giveUp)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void Report(const char* what, std::vector<double> times) {
    if (times.empty()) {
        std::printf("%s: no return measured\n", what);
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: back to first frame drawn, %zu returns: min %.0f ms, median %.0f ms, max "
                "%.0f ms\n",
                what, times.size(), times.front(), times[times.size() / 2], times.back());
}

// A simulated device on a new pseudo-terminal, streaming until destroyed.
struct PtyDevice {
    explicit PtyDevice(const std::string& link) {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        grantpt(master);
        unlockpt(master);
        const std::string swap = link + ".new";
        std::filesystem::remove(swap);
        std::filesystem::create_symlink(ptsname(master), swap);
        std::filesystem::rename(swap, link);
        writer = std::thread([this] { Stream(master, stop, false); });
    }
    ~PtyDevice() {
        stop = true;
        close(master); // wakes a blocked write
        writer.join();
    }
    // Unplugged: the device and its name go.
    static void Unplug(std::unique_ptr<PtyDevice>& device, const std::string& link) {
        device.reset();
        std::filesystem::remove(link);
    }
    int master;
    std::atomic<bool> stop{false};
    std::thread writer;
};

std::vector<double> SerialRounds(TimedWindow& window, int rounds) {
    char pattern[] = "/tmp/vantor-reconnect-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string link = dir + "/receiver";
    std::vector<double> times;
    auto device = std::make_unique<PtyDevice>(link);
    window.findChild<QLineEdit*>("com")->setText(QString::fromStdString(link));
    window.findChild<QPushButton*>("connect")->click();
    if (!WaitFor([&] { return window.Stream().Receiver().FramesCompleted() > 0; }, 10))
        return times;
    for (int round = 0; round < rounds; ++round) {
        PtyDevice::Unplug(device, link);
        WaitFor([&] { return !window.Stream().IsLive(); }, 10);
        WaitFor([] { return false; }, 1); // away for a second
        window.Arm();
        const Clock::time_point back = Clock::now();
        device = std::make_unique<PtyDevice>(link);
        if (WaitFor([&] { return window.firstFramePaint != Clock::time_point{}; }, 10))
            times.push_back(Milliseconds(back, window.firstFramePaint));
    }
    device.reset();
    std::filesystem::remove_all(dir);
    return times;
}

// The simulator's stream from a TCP server on a loopback port.
struct TcpDevice {
    explicit TcpDevice(const std::string& port) {
        std::string error;
        ok = server.Listen({"127.0.0.1", port}, error);
        serving = std::thread([this] {
            server.Serve([](int fd, const std::atomic<bool>& stop) { Stream(fd, stop, true); });
        });
    }
    ~TcpDevice() {
        server.Stop();
        serving.join();
    }
    CSimTcpServer server;
    bool ok = false;
    std::thread serving;
};

std::vector<double> NetworkRounds(TimedWindow& window, int rounds) {
    std::vector<double> times;
    auto device = std::make_unique<TcpDevice>("0");
    const std::string port = std::to_string(device->server.Port());
    window.findChild<QLineEdit*>("com")->setText(QString::fromStdString("tcp:127.0.0.1:" + port));
    window.findChild<QPushButton*>("connect")->click();
    if (!device->ok || !WaitFor([&] { return window.Stream().IsLive(); }, 10))
        return times;
    const long before = window.Stream().Receiver().FramesCompleted();
    WaitFor([&] { return window.Stream().Receiver().FramesCompleted() > before; }, 10);
    for (int round = 0; round < rounds; ++round) {
        device.reset();
        WaitFor([&] { return !window.Stream().IsLive(); }, 10);
        WaitFor([] { return false; }, 1);
        window.Arm();
        const Clock::time_point back = Clock::now();
        device = std::make_unique<TcpDevice>(port);
        if (WaitFor([&] { return window.firstFramePaint != Clock::time_point{}; }, 10))
            times.push_back(Milliseconds(back, window.firstFramePaint));
    }
    return times;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    if (argc == 3 && std::strcmp(argv[1], "--rounds") == 0)
        rounds = std::max(1, std::atoi(argv[2]));
    UseOffscreenPlatform();
    int qtArgc = 1;
    CVantorApp app(qtArgc, argv);
    TimedWindow window;
    ShowExposed(window);
    Report("serial (pseudo-terminal behind a link)", SerialRounds(window, rounds));
    Report("tcp (server restarted on its port)", NetworkRounds(window, rounds));
    return 0;
}
