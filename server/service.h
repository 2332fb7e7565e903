#pragma once
// The service without a screen: reads one source as the window does (a
// device, a COM number, a server, or a capture played), hands its bytes
// unchanged to the relay, each frame's shown levels to the page's viewers,
// and the source's state, in the title's words, to the page; with a log
// folder, each frame to the spectrum log and the triggers as well.
#include "app/stream/livestream.h"
#include "pipeline/framepipeline.h"
#include "serve/net/relayserver.h"
#include "serve/net/webserver.h"
#include "server/bandwatch.h"
#include "server/watchclock.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

struct ServiceOptions {
    std::string source;
    // Times the line rate, for a capture.
    double speed = 1.0;
    bool loop = false;
    std::optional<double> centreHz;
    // The spectrum log and triggers; the service fills in the source and
    // how frames are timed.
    std::optional<BandWatchOptions> watch;
};

class CService : public QObject {
public:
    // The status the program ends with when the source cannot be used, and
    // when the log could not write all it had to.
    static constexpr int kExitSourceUnusable = 2;
    static constexpr int kExitLogIncomplete = 3;
    // How long a trigger's notice stays in the state, as in the window's title.
    static constexpr int kNoticeMs = 5000;

    CService(const ServiceOptions& options, CWebServer& web, CRelayServer* relay,
             QObject* parent = nullptr);

    // Opens or connects to the source; false with the reason when it cannot
    // be used at all.
    bool Start(QString* error);

    const FrameResult& Latest() const { return m_pipeline.Result(); }
    const CLiveStream& Stream() const { return m_stream; }
    // The averaging, holds and markers the result is worked out under.
    void Configure(const ViewOptions& options) { m_pipeline.Configure(options); }
    // Starts the average and the holds afresh.
    void ResetLevels() { m_pipeline.Reset(); }
    std::optional<double> CentreHz() const { return m_options.centreHz; }
    // The centre the next lines are labelled with.
    void SetCentreHz(double hz) { m_options.centreHz = hz; }
    // The source's state as the page shows it.
    QString State() const;
    const ServiceOptions& Options() const { return m_options; }
    // Ends the log and the triggers, their last rows written; true when the
    // log could not write all it had to.
    bool FinishWatch();

private:
    void OnFrame(const Frame& frame);
    void PublishState();
    void OnChange();
    bool StartWatch(QString* error);
    // Tells the log of the live source's loss, return and stalls.
    void NoteSource();
    void ShowNotice(const QString& text);

    ServiceOptions m_options;
    CWebServer& m_web;
    CRelayServer* m_relay;
    CLiveStream m_stream;
    CFramePipeline m_pipeline;
    // The state is looked at again while nothing changes, so that a stall's
    // growing seconds and the frame rate reach the page.
    QTimer m_stateTimer;
    QString m_failure;
    bool m_started = false;
    std::unique_ptr<CBandWatch> m_watch;
    std::unique_ptr<CWatchClock> m_watchClock;
    CLiveStream::State m_noted = CLiveStream::State::Idle;
    LinkHealthStatus::State m_notedHealth = LinkHealthStatus::Idle;
    QString m_notice;
    QTimer m_noticeTimer;
    QString m_publishedState;
};
