#pragma once
// Follows a radio through a rigctld (hamlib's daemon, or any program that
// speaks its protocol, gqrx among them): asks for the frequency ("f") every
// POLL_MS and reports it plus an offset, for a receiver whose centre sits
// that far from the rig's dial (an IF tap, a converter).
//
// The rig is lost when the connection fails or closes, or a question goes
// unanswered for REPLY_TIMEOUT_MS; the last frequency stays the caller's,
// and a new connection is tried every RETRY_MS until the rig is back.
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <string>

class CRigFollower : public QObject {
    Q_OBJECT
public:
    static constexpr int POLL_MS = 500;
    static constexpr int REPLY_TIMEOUT_MS = 2000;
    static constexpr int RETRY_MS = 1000;

    enum class State { Connecting, Following, Lost };

    explicit CRigFollower(QObject* parent = nullptr);
    ~CRigFollower() override;

    // Starts following the rigctld at "HOST:PORT". False, with the reason
    // in `error`, when the text is no such address.
    bool Follow(const std::string& hostPort, double offsetHz, std::string* error);

    State CurrentState() const { return m_state; }
    // Why the rig is lost, for the title; empty otherwise.
    const std::string& LostReason() const { return m_reason; }
    // "HOST:PORT" as the user gave it.
    const std::string& Rig() const { return m_rig; }

signals:
    // The rig's frequency plus the offset, in Hz, each time it changes and
    // once on every (re)connection.
    void FrequencyChanged(double hz);
    void StateChanged(CRigFollower::State state);

private:
    void Connect();
    void Poll();
    void Read();
    void Lose(const std::string& reason);
    void SetState(State state);

    QTcpSocket m_socket;
    QTimer m_poll;
    QTimer m_retry;
    QTimer m_replyTimeout;
    std::string m_rig;
    std::string m_host;
    quint16 m_port = 0;
    double m_offset = 0.0;
    State m_state = State::Connecting;
    std::string m_reason;
    bool m_waiting = false;
    bool m_known = false;
    double m_last = 0.0;
};
