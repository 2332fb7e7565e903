#pragma once
// The live stream, without a window: the device link (or a capture played in
// its place), the tick that reads it, the recording of what is read, the
// frame receiver and the hold. Completed frames (pipeline/frame.h: each with
// its span, end, time and number) and changes of state reach the window
// through the handlers it sets; nothing here knows of views.
//
// The tick: each one reads the source and plans the next, on a timer or on
// the source's descriptor becoming readable (see app/stream/tickschedule.h).
#include "app/stream/hold.h"
#include "app/stream/recording.h"
#include "app/stream/titlestate.h"
#include "capture/frame_indexer.h"
#include "link/capture_playback.h"
#include "link/connection.h"
#include "link/frame_receiver.h"
#include "link/linkhealth.h"
#include "link/portmap.h"
#include "pipeline/frame.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

class CLiveStream {
public:
    enum class State {
        Idle,       // nothing is read
        Connecting, // a network connect is under way and nothing else is read
        Receiving,  // a device is read (perhaps while another is being connected)
        Playing,    // a capture is read in place of a device (perhaps while one is connected)
        Lost,       // the device failed; it may be watched for (Link().IsWatching())
        Ended,      // the capture ended or could not be read on
    };

    // The clock times the link's health (the monotonic clock but in tests).
    explicit CLiveStream(CLinkHealth::Clock clock = std::chrono::steady_clock::now);
    ~CLiveStream();
    CLiveStream(const CLiveStream&) = delete;
    CLiveStream& operator=(const CLiveStream&) = delete;

    // Each completed frame the views should show: not while held, and the
    // newest one when a hold ends.
    void SetFrameHandler(std::function<void(const Frame&)> handler) {
        m_onFrame = std::move(handler);
    }
    // Every byte read, as it was read, before the frame receiver sees it:
    // for passing the stream on unchanged.
    void SetBytesHandler(std::function<void(const unsigned char*, int)> handler) {
        m_onBytes = std::move(handler);
    }
    // After the state, the connect under way, the hold or a capture's pause
    // changed.
    void SetChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }
    // The capture's times file was found not to fit it, or to stop short
    // of it, while it was indexed: said once per capture played.
    void SetTimesNoteHandler(std::function<void(const CFrameIndex::TimesNote&)> handler) {
        m_onTimesNote = std::move(handler);
    }
    // A looping capture has started again: `startMs` is where, as playing
    // time into the capture (the stretch's start when one is played).
    void SetLoopHandler(std::function<void(long long startMs)> handler) {
        m_onLoop = std::move(handler);
    }
    // Hands the index's note on the times file to its handler, once; each
    // tick of a capture looks, and the window's title refresh does too, so
    // that a note found after the capture ended is said as well.
    void CheckTimesNote();
    // A source the user asked for could not be opened or connected.
    void SetFailureHandler(std::function<void(const LinkFailure&)> handler) {
        m_onFailure = std::move(handler);
    }

    State GetState() const { return m_state; }
    // The state's name in the remote port's status: "idle", "receiving", ...
    static const char* StateName(State state);
    // A device or a capture is being read.
    bool IsLive() const { return m_state == State::Receiving || m_state == State::Playing; }

    // The device nodes COM numbers open, and where /dev is looked up.
    void SetPortMap(PortMap ports) { m_ports = std::move(ports); }
    void SetPortRoot(const std::string& root) { m_link.SetRoot(root); }

    // The user asks for the source `text` names: the connection opens,
    // connects or fails. What is read now (a device or a capture) goes on
    // being read until the new source is there, and stays when it fails.
    void Request(const std::string& text);
    // Plays the capture in place of the device; `name` is what the user
    // knows it by.
    void Play(std::unique_ptr<CCapturePlayback> playback, const QString& name = {});
    // The one way in for bytes, in any split of the stream: recorded if a
    // recording is on, then handed to the frame receiver.
    void Feed(const unsigned char* bytes, int count);
    // Pauses or resumes a capture being played; or holds the live picture,
    // or ends the hold.
    void PauseOrHold();

    const CConnection& Link() const { return m_link; }
    const CFrameReceiver& Receiver() const { return m_receiver; }
    // How the device or server being read is doing; Idle while none is.
    LinkHealthStatus Health() const { return m_health.Status(); }
    // The capture being played (or ended), or null.
    CCapturePlayback* Playback() const { return m_playback.get(); }
    // The name the capture being played was given, or empty.
    const QString& PlayName() const { return m_playName; }
    // The index of the capture being played (growing while it is made), or
    // null.
    const CFrameIndex* PlayIndex() const { return m_indexer ? &m_indexer->Index() : nullptr; }
    // The index's frame the views show (the last handed on), or -1.
    long ShownFrame() const;
    // Plays on from the index's frame `frame` (< PlayIndex()->Size()): the
    // frame is read and handed on at once, then playback goes on after it,
    // paused or not as it was. False without a capture or an index.
    bool SeekToFrame(long frame);
    const CHold& Hold() const { return m_hold; }
    CRecording& Recording() { return m_recording; }
    const CRecording& Recording() const { return m_recording; }
    // Bytes read from the source since it opened (for a capture played,
    // since this pass began), counted as a frame's end is: how far into its
    // stream the reading is, frames completed or not.
    long long BytesRead() const { return m_receiver.BytesFed() - m_passStart; }
    // The span the views are drawn for: the receiver's, or while held the
    // one they showed when the hold began.
    int ShownSpan() const;
    // A tick is planned: on the timer or on the descriptor.
    bool IsPolling() const;
    // What the title says of the stream: the source, the capture, the hold
    // and the recording (app/title.h words it); `requested` is what the
    // user asked to connect to.
    TitleState Title(const QString& requested) const;

    // Reads the source as a tick does and plans the next one. The timer and
    // the descriptor's readiness call it; a caller may as well, on a clock
    // of its own (a capture played on a clock the caller moves).
    void Tick(bool wokenByReadable = false);

private:
    void SetState(State state);
    // The state after a request that did not switch sources: the current
    // one where a source stays, else `otherwise`.
    State Unswitched(State otherwise) const;
    void Changed();
    void OnFrame(const SampleBlock& block, int narrow);
    void HandOn(const Frame& frame);
    // When the frame ending `end` bytes into the source completed: the wall
    // clock for a device; for a capture being played, the time its
    // recording kept for the frame where it has one, else the time into the
    // capture (its bytes read at the line rate). Bytes handed in while the
    // stream reads nothing are a capture as well (--screenshot --replay).
    LineTime CompletedAt(long long end) const;
    // A source that opened; `reconnected` when it is the lost one back, whose
    // time without frames runs on across the loss.
    void StartReceiving(bool reconnected);
    void OnDeviceTimer();
    CByteSource* TickSource() const;
    void StartPolling();
    void StopPolling();
    int ReadsPerTick() const;

    State m_state = State::Idle;
    PortMap m_ports;
    // The byte source the user asked for, a connect in progress, or the
    // watch for a lost device.
    CConnection m_link;
    // A capture played in place of the device; the tick reads it instead of
    // the link while it is there.
    std::unique_ptr<CCapturePlayback> m_playback;
    int m_playPass = 0;
    // The receiver's count of bytes fed when the source opened or the
    // capture's pass began: frames' ends are counted from there.
    long long m_passStart = 0;
    // Frames completed since the source opened.
    long m_frames = 0;
    // The index of the capture played, made while it plays.
    std::unique_ptr<CFrameIndexer> m_indexer;
    bool m_timesNoted = false;
    // The user has moved through the capture: the title says where it is.
    bool m_moved = false;
    // Where the frame last handed on ends, or -1.
    long long m_shownEnd = -1;
    QString m_playName;
    CFrameReceiver m_receiver;
    // Watches the device or server from its connect to its loss.
    CLinkHealth m_health;
    CRecording m_recording;
    CHold m_hold;

    // The next tick comes from the timer, or from the source's descriptor
    // becoming readable.
    QTimer m_timer;
    std::unique_ptr<QSocketNotifier> m_readable;
    QElapsedTimer m_sinceTick;
    // What the last tick read and the time before it, for the next plan.
    long long m_previousTickBytes = 0;
    double m_previousTickSeconds = 0;
    // Moves a network connect on and looks for a lost device; runs only then.
    QTimer m_deviceTimer;

    std::function<void(const Frame&)> m_onFrame;
    std::function<void(const unsigned char*, int)> m_onBytes;
    std::function<void()> m_onChange;
    std::function<void(const LinkFailure&)> m_onFailure;
    std::function<void(const CFrameIndex::TimesNote&)> m_onTimesNote;
    std::function<void(long long)> m_onLoop;
};
