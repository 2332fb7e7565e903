#include "server/service.h"

#include "app/stream/failuretext.h"
#include "app/stream/title.h"
#include "link/capture_playback.h"
#include "plot/binrange.h"
#include "serve/lineformat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// How often the state is worded again while nothing else changes it.
constexpr int kStateIntervalMs = 1000;
static_assert(BIN_COUNT == kLineBins, "a line carries one byte per bin");

} // namespace

CService::CService(const ServiceOptions& options, CWebServer& web, CRelayServer* relay,
                   QObject* parent)
    : QObject(parent), m_options(options), m_web(web), m_relay(relay) {
    m_stream.SetBytesHandler([this](const unsigned char* bytes, int count) {
        if (m_relay)
            m_relay->Feed(reinterpret_cast<const char*>(bytes), count);
    });
    m_stream.SetFrameHandler([this](const Frame& frame) { OnFrame(frame); });
    m_stream.SetChangeHandler([this] { PublishState(); });
    m_stream.SetFailureHandler([this](const LinkFailure& failure) {
        m_failure = FailureText(failure);
        PublishState();
        // A source that never opened: the service has nothing to serve, and
        // a service manager may start it again later.
        if (m_started && m_stream.GetState() == CLiveStream::State::Idle) {
            std::fprintf(stderr, "vantor-server: %s\n", m_failure.toLocal8Bit().constData());
            QCoreApplication::exit(kExitSourceUnusable);
        }
    });
    m_stateTimer.setInterval(kStateIntervalMs);
    connect(&m_stateTimer, &QTimer::timeout, this, [this] { PublishState(); });
}

bool CService::Start(QString* error) {
    const QString source = QFile::decodeName(m_options.source.c_str());
    if (QFileInfo(source).isFile()) {
        auto playback = std::make_unique<CCapturePlayback>();
        std::string why;
        if (!playback->Open(m_options.source, m_options.speed, m_options.loop, &why)) {
            *error = QString::fromLocal8Bit(why.c_str());
            return false;
        }
        m_stream.Play(std::move(playback), QFileInfo(source).fileName());
    } else {
        m_stream.Request(m_options.source);
        if (m_stream.GetState() == CLiveStream::State::Idle) {
            *error = m_failure.isEmpty() ? source + QStringLiteral(": cannot be read") : m_failure;
            return false;
        }
    }
    m_started = true;
    m_stateTimer.start();
    PublishState();
    return true;
}

QString CService::State() const {
    QString state = WordTitle(m_stream.Title(QFile::decodeName(m_options.source.c_str())));
    if (!m_failure.isEmpty() && m_stream.GetState() != CLiveStream::State::Receiving)
        state += QStringLiteral(" \u2014 ") + m_failure;
    return state;
}

void CService::PublishState() {
    m_web.SetState(State());
}

void CService::OnFrame(const Frame& frame) {
    const FrameResult& result = m_pipeline.Take(frame);
    LineFrame line;
    line.number = static_cast<std::uint64_t>(frame.number);
    line.utcMilliseconds = frame.time.kind == LineTime::Kind::Clock
                               ? static_cast<double>(frame.time.ms)
                               : static_cast<double>(QDateTime::currentMSecsSinceEpoch());
    line.spanKHz = frame.SpanKHz();
    line.centreHz = m_options.centreHz;
    line.floorDb = result.floor;
    line.levels = result.shown.data();
    m_web.AddFrame(line);
}
