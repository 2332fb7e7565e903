#include "app/stream/livestream.h"

#include "app/stream/tickschedule.h"
#include "link/tick.h"

#include <QDateTime>
#include <QFile>

#include <cmath>

namespace {

// How often a connect in progress or a lost device is looked at; the
// connection itself decides when a lost device is tried again.
constexpr int DEVICE_POLL_MS = 50;

long long FloorMillis(std::int64_t micros) {
    return micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
}

} // namespace

CLiveStream::CLiveStream(CLinkHealth::Clock clock) : m_health(std::move(clock)) {
    m_timer.setInterval(TICK_INTERVAL_MS);
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Tick(false); });
    QObject::connect(&m_deviceTimer, &QTimer::timeout, &m_deviceTimer, [this] { OnDeviceTimer(); });
    m_receiver.SetFrameHandler(
        [this](const SampleBlock& block, int narrow) { OnFrame(block, narrow); });
}

CLiveStream::~CLiveStream() = default;

void CLiveStream::SetState(State state) {
    m_state = state;
    Changed();
}

void CLiveStream::Changed() {
    if (m_onChange)
        m_onChange();
}

CLiveStream::State CLiveStream::Unswitched(State otherwise) const {
    // A device or a capture, being read or ended, stays until the new
    // source is there; a connect or a lost device's watch does not.
    const bool stays =
        m_state == State::Receiving || m_state == State::Playing || m_state == State::Ended;
    return stays ? m_state : otherwise;
}

void CLiveStream::Request(const std::string& text) {
    switch (m_link.Request(text, m_ports)) {
    case CConnection::Result::Unchanged:
        return;
    case CConnection::Result::Opened:
        StartReceiving(false);
        return;
    case CConnection::Result::Pending:
        m_deviceTimer.start(DEVICE_POLL_MS);
        SetState(Unswitched(State::Connecting));
        return;
    case CConnection::Result::Failed:
        // A watch for a lost device has ended: the user chose anew.
        m_deviceTimer.stop();
        SetState(Unswitched(State::Idle));
        if (m_onFailure)
            m_onFailure(m_link.Failure());
        return;
    }
}

void CLiveStream::StartReceiving(bool reconnected) {
    // A capture being played gives way to the device now that it is there.
    if (m_playback) {
        StopPolling();
        m_playback.reset();
        m_indexer.reset();
        m_playName.clear();
    }
    m_receiver.Reset();
    m_passStart = m_receiver.BytesFed();
    m_frames = 0;
    if (reconnected)
        m_health.Resume(CountsOf(m_receiver));
    else
        m_health.Start(CountsOf(m_receiver));
    StartPolling();
    if (!m_link.IsPending() && !m_link.IsWatching())
        m_deviceTimer.stop();
    SetState(State::Receiving);
}

void CLiveStream::OnDeviceTimer() {
    switch (m_link.Poll()) {
    case CConnection::Event::None:
        break;
    case CConnection::Event::Connected:
        StartReceiving(false);
        break;
    case CConnection::Event::Reconnected:
        StartReceiving(true);
        break;
    case CConnection::Event::ConnectFailed:
        m_deviceTimer.stop();
        SetState(Unswitched(State::Idle));
        if (m_onFailure)
            m_onFailure(m_link.Failure());
        break;
    }
    if (!m_link.IsPending() && !m_link.IsWatching())
        m_deviceTimer.stop();
}

void CLiveStream::Play(std::unique_ptr<CCapturePlayback> playback, const QString& name) {
    // The capture takes the device's place.
    m_link.Close();
    m_health.Stop();
    m_deviceTimer.stop();
    m_playback = std::move(playback);
    m_playPass = 0;
    m_playName = name;
    m_receiver.Reset();
    m_passStart = m_receiver.BytesFed() - m_playback->Position();
    m_frames = 0;
    m_shownEnd = -1;
    // The index is made behind the first frames. Times that do not fit the
    // capture leave the frames from there without them: their lines are
    // then labelled with the time into it.
    m_indexer.reset();
    m_indexer = std::make_unique<CFrameIndexer>(m_playback->Path());
    m_timesNoted = false;
    m_moved = false;
    StartPolling();
    SetState(State::Playing);
}

void CLiveStream::Feed(const unsigned char* bytes, int count) {
    m_recording.Append(bytes, count);
    if (m_onBytes)
        m_onBytes(bytes, count);
    m_receiver.Feed(bytes, count);
}

void CLiveStream::OnFrame(const SampleBlock& block, int narrow) {
    Frame frame;
    frame.samples = block;
    frame.narrow = narrow;
    frame.end = m_receiver.FrameEnd() - m_passStart;
    frame.time = CompletedAt(frame.end);
    frame.number = ++m_frames;
    m_shownEnd = frame.end;
    HandOn(frame);
}

void CLiveStream::HandOn(const Frame& frame) {
    if (m_hold.IsHeld()) {
        m_hold.Keep(frame);
        return;
    }
    if (m_onFrame)
        m_onFrame(frame);
}

LineTime CLiveStream::CompletedAt(long long end) const {
    if (m_playback != nullptr) {
        if (m_indexer) {
            // The index runs far ahead of playback but at its very start:
            // whether this frame has a time is known once it got this far.
            const CFrameIndex& index = m_indexer->Index();
            index.WaitFor(end);
            const long frame = index.FrameEndingAt(end);
            if (const std::optional<std::int64_t> micros =
                    frame >= 0 ? index.Micros(frame) : std::nullopt)
                return {LineTime::Kind::Clock, FloorMillis(*micros)};
        }
        return {LineTime::Kind::Offset, end * 1000 / LINE_BYTES_PER_SECOND};
    }
    if (m_state == State::Idle)
        return {LineTime::Kind::Offset, end * 1000 / LINE_BYTES_PER_SECOND};
    return {LineTime::Kind::Clock, QDateTime::currentMSecsSinceEpoch()};
}

void CLiveStream::PauseOrHold() {
    if (m_playback) {
        if (m_playback->IsPaused())
            m_playback->Resume();
        else if (m_playback->Failure().empty())
            m_playback->Pause();
    } else if (m_hold.IsHeld()) {
        if (const Frame* newest = m_hold.Release())
            HandOn(*newest);
    } else if (IsLive()) {
        m_hold.Hold(m_receiver.NarrowSpan());
    }
    Changed();
}

int CLiveStream::ShownSpan() const {
    return m_hold.IsHeld() ? m_hold.ShownSpan() : m_receiver.NarrowSpan();
}

TitleState CLiveStream::Title(const QString& requested) const {
    TitleState title;
    const bool lost = m_state == State::Lost;
    if (m_link.IsOpen() || lost) {
        SourceTitleState source;
        source.name = QFile::decodeName(m_link.Name().c_str());
        source.health = Health();
        source.lost = lost;
        source.failure = m_link.Failure();
        source.watching = m_link.IsWatching();
        title.source = source;
    }
    // A lost server's own reconnect is said by the source's part.
    title.connecting = m_link.IsPending() && !(lost && m_link.IsWatching());
    title.requested = requested;
    if (m_playback) {
        PlaybackTitleState playback;
        playback.name = m_playName;
        playback.speed = m_playback->Speed();
        playback.loops = m_playback->Loops();
        playback.ended = m_playback->Ended();
        playback.paused = m_playback->IsPaused();
        playback.failureReason = m_playback->FailureReason();
        playback.failure = m_playback->Failure();
        if (m_moved && m_shownEnd >= 0) {
            PlaybackTitleState::Place place;
            place.ms = m_shownEnd * 1000 / LINE_BYTES_PER_SECOND;
            place.lengthMs = m_playback->Size() * 1000 / LINE_BYTES_PER_SECOND;
            const long frame = ShownFrame();
            if (const std::optional<std::int64_t> micros =
                    frame >= 0 ? m_indexer->Index().Micros(frame) : std::nullopt)
                place.recordedMs = FloorMillis(*micros);
            playback.place = place;
        }
        title.playback = playback;
    }
    if (m_hold.IsHeld())
        title.heldFrames = m_hold.FramesSince();
    title.recording = m_recording.TitleState();
    return title;
}

bool CLiveStream::IsPolling() const {
    return m_timer.isActive() || (m_readable != nullptr && m_readable->isEnabled());
}

CByteSource* CLiveStream::TickSource() const {
    // A capture being played stands in for the device.
    return m_playback ? m_playback.get() : m_link.Source();
}

void CLiveStream::StartPolling() {
    m_readable.reset();
    CByteSource* source = TickSource();
    const int descriptor = source != nullptr ? source->Descriptor() : -1;
    if (descriptor >= 0) {
        m_readable = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        m_readable->setEnabled(false);
        QObject::connect(m_readable.get(), &QSocketNotifier::activated, m_readable.get(), [this] {
            m_readable->setEnabled(false);
            Tick(true);
        });
    }
    m_sinceTick.start();
    m_previousTickBytes = 0;
    m_previousTickSeconds = 0;
    m_timer.start(TICK_INTERVAL_MS);
}

void CLiveStream::StopPolling() {
    m_timer.stop();
    // The descriptor is closed or about to be: nothing may wait on it.
    m_readable.reset();
}

int CLiveStream::ReadsPerTick() const {
    if (m_playback == nullptr)
        return 1;
    // Enough reads to carry the playing speed with room for late ticks; at
    // the line rate one read of a tick is plenty.
    const double perTick =
        LINE_BYTES_PER_SECOND * m_playback->Speed() * TICK_INTERVAL_MS / 1000.0 * 2.0;
    return static_cast<int>(std::ceil(perTick / MAX_BYTES_PER_TICK));
}

void CLiveStream::Tick(bool wokenByReadable) {
    // Local and fixed: a tick allocates nothing.
    unsigned char buffer[MAX_BYTES_PER_TICK];
    CByteSource* source = TickSource();
    int got = 0;
    const int reads = ReadsPerTick();
    for (int read = 0; source != nullptr && read < reads; ++read) {
        const int n = ReadTick(*source, buffer);
        if (n <= 0)
            break;
        got += n;
        // A looping capture starts again wherever it was cut: the frame in
        // progress at its end must not be completed by its first bytes.
        if (m_playback && m_playback->Pass() != m_playPass) {
            m_playPass = m_playback->Pass();
            m_receiver.Reset();
            // Ends count from the capture's first byte, wherever the pass
            // began (a stretch of it starts further in).
            m_passStart = m_receiver.BytesFed() - (m_playback->Position() - n);
            if (m_onLoop)
                m_onLoop((m_playback->Position() - n) * 1000 / LINE_BYTES_PER_SECOND);
        }
        Feed(buffer, n);
        if (!m_playback)
            m_health.Observe(CountsOf(m_receiver));
    }
    if (m_playback) {
        CheckTimesNote();
        if (!m_playback->Failure().empty()) {
            // The capture ended (or could not be read on): the last picture
            // stays, and a device may be asked for.
            StopPolling();
            SetState(State::Ended);
            return;
        }
    } else if (m_link.CheckLost()) {
        // The views keep their last picture; the link watches for the same
        // device where it can.
        StopPolling();
        m_health.Stop();
        if (m_link.IsWatching())
            m_deviceTimer.start(DEVICE_POLL_MS);
        SetState(State::Lost);
        return;
    }
    const double seconds = static_cast<double>(m_sinceTick.restart()) / 1000.0;
    const int needed = BytesToCompleteFrame(m_receiver.State() == RX_PAYLOAD, m_receiver.Count());
    const NextTick next = PlanNextTick(m_readable != nullptr, wokenByReadable, got, needed,
                                       m_previousTickBytes + got, m_previousTickSeconds + seconds);
    m_previousTickBytes = got;
    m_previousTickSeconds = seconds;
    // Whichever comes first wakes the next tick; a tick the timer woke
    // leaves the descriptor unwatched unless it is planned again.
    if (m_readable)
        m_readable->setEnabled(next.onReadable);
    m_timer.start(next.delayMs);
}

void CLiveStream::CheckTimesNote() {
    if (m_timesNoted || !m_indexer)
        return;
    if (const std::optional<CFrameIndex::TimesNote> note = m_indexer->Index().Note()) {
        m_timesNoted = true;
        if (m_onTimesNote)
            m_onTimesNote(*note);
    }
}

long CLiveStream::ShownFrame() const {
    if (!m_indexer || m_shownEnd < 0)
        return -1;
    return m_indexer->Index().FrameEndingAt(m_shownEnd);
}

bool CLiveStream::SeekToFrame(long frame) {
    if (!m_playback || !m_indexer || frame < 0 || frame >= m_indexer->Index().Size())
        return false;
    const long long end = m_indexer->Index().End(frame);
    const long long start = end - FRAME_BYTES;
    unsigned char bytes[FRAME_BYTES];
    const int got = m_playback->ReadAt(start, bytes, FRAME_BYTES);
    if (!m_playback->SeekTo(end))
        return false;
    // The frame's bytes as the only ones fed since its start: its end is
    // counted from the capture's first byte, and its number follows the
    // index's.
    m_receiver.Reset();
    m_passStart = m_receiver.BytesFed() - start;
    m_frames = frame;
    m_moved = true;
    Feed(bytes, got);
    CheckTimesNote();
    if (m_state == State::Ended) {
        StartPolling();
        SetState(State::Playing);
    } else {
        Changed();
    }
    return true;
}

const char* CLiveStream::StateName(State state) {
    switch (state) {
    case State::Idle:
        return "idle";
    case State::Connecting:
        return "connecting";
    case State::Receiving:
        return "receiving";
    case State::Playing:
        return "playing";
    case State::Lost:
        return "lost";
    case State::Ended:
        return "ended";
    }
    return "";
}
