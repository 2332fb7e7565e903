#pragma once
// One browser reading the stream over its WebSocket. It is sent the ring's
// lines from the oldest on, then each new line, but never more than
// kHighWater bytes wait for it at once: a viewer that reads slowly or not at
// all has lines skipped (it is told how many when it reads again) and
// costs the service no more memory than that.
//
// What the stream carries: a binary message is a line (serve/lineformat.h);
// a text message is a JSON object whose "type" says what it is:
//   hello    first of all: "readOnly" (whether changes are refused without
//            a token) and "history" (the lines about to follow)
//   state    "text": the source's state as the window words it, sent on a
//            change and repeated every second
//   skipped  "lines" skipped for this viewer since the last notice, "reason"
//   reply    "text": the answer to a command
// The page sends only commands: {"type": "command", "line": "...",
// "token": "..."}, the token where changes need one.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class CLineRing;
class CCommandGate;
class QWebSocket;

class CViewer : public QObject {
    Q_OBJECT
public:
    // Bytes queued for one viewer before lines are skipped: a second or so
    // of history on a slow link, many minutes of live lines.
    static constexpr qint64 kHighWater = 64 * 1024;
    // Once caught up, a viewer further behind than this many lines (about
    // two seconds) skips to the newest, so that it shows the present.
    static constexpr std::uint64_t kMaxLag = 8;
    // The longest command or message a page may send.
    static constexpr qint64 kMaxIncoming = 4096;

    using CommandHandler = std::function<QString(const QString& line, bool mayChange)>;

    // Takes the socket; sends the greeting and starts on the history.
    CViewer(QWebSocket* socket, const CLineRing& ring, const CCommandGate& gate,
            const CommandHandler& commands, QObject* parent = nullptr);
    ~CViewer() override;

    // Sends what is due: new lines, the state, a notice of skipped lines.
    void Pump();
    void SendState(const QString& text);
    // Ends the connection with a close frame giving the reason.
    void Close(const QString& reason);

signals:
    void Finished(CViewer* viewer);
    // Lines were skipped for this viewer (it has just been told so).
    void Skipped(const QString& peer, qint64 lines);

private:
    void OnText(const QString& message);
    void SendJson(const QByteArray& json);
    bool Writable() const;

    QWebSocket* m_socket;
    const CLineRing& m_ring;
    const CCommandGate& m_gate;
    const CommandHandler& m_commands;
    std::uint64_t m_next;
    bool m_caughtUp = false;
    std::uint64_t m_skipped = 0;
    QString m_pendingState;
    bool m_finished = false;
};
