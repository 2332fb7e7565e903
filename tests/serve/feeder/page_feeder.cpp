// A service of the test's own for the browser: the page's server on a free
// loopback port (printed as "port N" on the first line), fed at the line
// rate with frames of noise and one tone at bin kToneBin, 120 lines of
// history before the first viewer comes, and the source's state told as
// the window words it; and a relay (printed as "relay N" on the second
// line) of a device's bytes for those frames. "--centre HZ" gives the
// frames a centre frequency; "--history N" keeps N lines of history at the
// start in place of 120 (2250 fills the ring). Lines on standard input: "stop" stops the frames (as
// a source that goes quiet), "start" resumes them.
#include "link/linkhealth.h"
#include "link/wireformat.h"
#include "serve/net/relayserver.h"
#include "serve/net/webserver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <unistd.h>

namespace {

constexpr int kToneBin = 700;
constexpr int kDefaultHistoryLines = 120;
constexpr double kLinePeriodMs = 1000.0 * FRAME_BYTES / LINE_BYTES_PER_SECOND;
const char kSource[] = "test-feed";

// The window's English words for the link's state.
QString StateText(const LinkHealthStatus& health) {
    QString text = QString::fromLatin1(kSource);
    if (health.state == LinkHealthStatus::Receiving && health.framesPerSecond >= 0.0)
        text += QStringLiteral(" · %1 frames/s").arg(health.framesPerSecond, 0, 'f', 1);
    else if (health.state == LinkHealthStatus::Stalled)
        text += QStringLiteral(" · no frames for %1 s").arg(health.secondsWithoutFrames);
    return text;
}

class CFeeder {
public:
    CFeeder(std::optional<double> centreHz, int historyLines)
        : m_server(CWebServer::Options()), m_centreHz(centreHz) {
        m_levels.resize(kLineBins);
        const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch());
        for (int n = 0; n < historyLines; ++n)
            Feed(now - (historyLines - n) * kLinePeriodMs);
        m_health.Start(m_counts);
        m_frames.setInterval(static_cast<int>(kLinePeriodMs));
        QObject::connect(&m_frames, &QTimer::timeout, [this] {
            Feed(static_cast<double>(QDateTime::currentMSecsSinceEpoch()));
            Relay();
            m_counts.frames += 1;
            m_counts.bytes += FRAME_BYTES;
            m_health.Observe(m_counts);
        });
        m_state.setInterval(500);
        QObject::connect(&m_state, &QTimer::timeout,
                         [this] { m_server.SetState(StateText(m_health.Status())); });
    }

    bool Start() {
        QString error;
        if (!m_server.Listen(QHostAddress::LocalHost, 0, &error) ||
            !m_relay.Listen(QHostAddress::LocalHost, 0, &error)) {
            std::fprintf(stderr, "page-feeder: %s\n", qPrintable(error));
            return false;
        }
        std::printf("port %u\nrelay %u\n", m_server.Port(), m_relay.Port());
        std::fflush(stdout);
        m_frames.start();
        m_state.start();
        m_server.SetState(StateText(m_health.Status()));
        return true;
    }

    void Command(const QByteArray& line) {
        if (line == "stop")
            m_frames.stop();
        else if (line == "start")
            m_frames.start();
        else if (line == "quit")
            QCoreApplication::quit();
    }

private:
    void Feed(double utcMs) {
        std::uniform_real_distribution<double> noise(15.0, 25.0);
        for (double& level : m_levels)
            level = noise(m_random);
        m_levels[kToneBin] = 85.0;
        m_levels[kToneBin - 1] = m_levels[kToneBin + 1] = 60.0;
        LineFrame frame;
        frame.number = m_number++;
        frame.utcMilliseconds = utcMs;
        frame.spanKHz = SpanKHz(0);
        frame.floorDb = 20.0;
        frame.centreHz = m_centreHz;
        frame.levels = m_levels.data();
        m_server.AddFrame(frame);
    }

    // The device's bytes of a frame with a tone at kToneBin.
    void Relay() {
        if (m_frameBytes.empty()) {
            SampleBlock block;
            for (int n = 0; n < SAMPLES_PER_FRAME; ++n) {
                const double phase = 2.0 * 3.141592653589793 * (kToneBin - SAMPLES_PER_FRAME / 2) *
                                     n / SAMPLES_PER_FRAME;
                block.re[n] = 100.0 * std::cos(phase);
                block.im[n] = 100.0 * std::sin(phase);
            }
            m_frameBytes.resize(FRAME_BYTES);
            EncodeFrame(block, false, m_frameBytes.data());
        }
        m_relay.Feed(reinterpret_cast<const char*>(m_frameBytes.data()), FRAME_BYTES);
    }

    CWebServer m_server;
    std::optional<double> m_centreHz;
    CRelayServer m_relay;
    std::vector<unsigned char> m_frameBytes;
    CLinkHealth m_health;
    LinkCounts m_counts;
    QTimer m_frames, m_state;
    std::vector<double> m_levels;
    std::mt19937 m_random{7};
    std::uint64_t m_number = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::optional<double> centreHz;
    int historyLines = kDefaultHistoryLines;
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--centre"))
            centreHz = arguments[i + 1].toDouble();
        else if (arguments[i] == QLatin1String("--history"))
            historyLines = arguments[i + 1].toInt();
    }
    CFeeder feeder(centreHz, historyLines);
    if (!feeder.Start())
        return 1;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
            feeder.Command(pending.left(end).trimmed());
    });
    return app.exec();
}
