#include "server/service.h"

#include "app/stream/failuretext.h"
#include "app/stream/title.h"
#include "link/capture_playback.h"
#include "link/linkfailure.h"
#include "plot/binrange.h"
#include "serve/lineformat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// How often the link's state is looked at while nothing else changes it: as
// often as the window's title, so that the page tells a stall as soon.
constexpr int kStateIntervalMs = 500;
// Between the title's parts.
const QString kPartSeparator = QStringLiteral(" \u2014 ");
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
    m_stream.SetChangeHandler([this] { OnChange(); });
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
    connect(&m_stateTimer, &QTimer::timeout, this, [this] {
        NoteSource();
        PublishState();
    });
    m_noticeTimer.setSingleShot(true);
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] {
        m_notice.clear();
        PublishState();
    });
}

bool CService::Start(QString* error) {
    if (m_options.watch && !StartWatch(error))
        return false;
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

bool CService::StartWatch(QString* error) {
    BandWatchOptions watch = *m_options.watch;
    watch.source = m_options.source;
    if (QFileInfo(QFile::decodeName(m_options.source.c_str())).isFile())
        m_watchClock = std::make_unique<CWatchClock>(m_options.source);
    else
        m_watchClock = std::make_unique<CWatchClock>();
    watch.timing = m_watchClock->Timing();
    std::string why;
    m_watch = CBandWatch::Open(
        watch,
        [](const std::string& line) { std::fprintf(stderr, "vantor-server: %s\n", line.c_str()); },
        &why);
    if (!m_watch)
        *error = QString::fromLocal8Bit(why.c_str());
    return m_watch != nullptr;
}

bool CService::FinishWatch() {
    if (!m_watch)
        return false;
    m_watch->Finish();
    return m_watch->Incomplete();
}

void CService::OnChange() {
    NoteSource();
    PublishState();
}

void CService::NoteSource() {
    const CLiveStream::State state = m_stream.GetState();
    const LinkHealthStatus::State health = m_stream.Health().state;
    if (m_watch) {
        const CConnection& link = m_stream.Link();
        if (state == CLiveStream::State::Lost && m_noted != CLiveStream::State::Lost)
            m_watch->Note(
                LostNote(DescribeFailure(link.Failure()),
                         link.IsWatching() ? kWaitingToReconnect : "it cannot be watched for"),
                WallClock::now());
        else if (state == CLiveStream::State::Receiving && m_noted == CLiveStream::State::Lost) {
            m_watch->Note(ReconnectedNote(link.Name()), WallClock::now());
            // A source that comes back silent goes on with its stall,
            // counted from the last frame before the loss.
            if (health != LinkHealthStatus::Receiving) {
                if (const std::optional<SourceNote> note = HealthNote(m_stream.Health()))
                    m_watch->Note(*note, WallClock::now());
            }
        } else if (state == CLiveStream::State::Receiving && health != m_notedHealth &&
                   m_noted == CLiveStream::State::Receiving) {
            if (const std::optional<SourceNote> note = HealthNote(m_stream.Health()))
                m_watch->Note(*note, WallClock::now());
        }
    }
    m_noted = state;
    m_notedHealth = health;
}

void CService::ShowNotice(const QString& text) {
    m_notice = text;
    m_noticeTimer.start(kNoticeMs);
    std::fprintf(stderr, "vantor-server: %s\n", text.toLocal8Bit().constData());
    PublishState();
}

QString CService::State() const {
    TitleState title = m_stream.Title(QFile::decodeName(m_options.source.c_str()));
    title.notice = m_notice;
    // The title's parts without the program's name, which the page shows
    // on its own.
    const QString name = WordTitle(TitleState());
    QString state = WordTitle(title);
    if (state.startsWith(name + kPartSeparator))
        state.remove(0, name.size() + kPartSeparator.size());
    if (!m_failure.isEmpty() && m_stream.GetState() != CLiveStream::State::Receiving)
        state += kPartSeparator + m_failure;
    return state;
}

void CService::PublishState() {
    // The web server repeats the state to every viewer by itself.
    const QString state = State();
    if (state != m_publishedState) {
        m_publishedState = state;
        m_web.SetState(state);
    }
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
    line.floorDb = result.Floor();
    line.levels = result.shown.data();
    m_web.AddFrame(line);
    if (m_watch) {
        const std::vector<TriggerEvent> started = m_watch->Frame(result, m_watchClock->At(frame));
        if (!started.empty())
            ShowNotice(TriggerNotice(started.back(), m_options.watch->centreHz));
    }
}
