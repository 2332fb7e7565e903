#include "remote/net/rigfollower.h"

#include "link/netaddress.h"
#include "remote/arguments.h"

namespace {

// A rigctld's reply to "f" is one short line; anything longer is not one.
constexpr qint64 kMaxReply = 256;

} // namespace

CRigFollower::CRigFollower(QObject* parent) : QObject(parent) {
    m_socket.setReadBufferSize(kMaxReply * 4);
    m_poll.setInterval(POLL_MS);
    m_retry.setInterval(RETRY_MS);
    m_retry.setSingleShot(true);
    m_replyTimeout.setInterval(REPLY_TIMEOUT_MS);
    m_replyTimeout.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &CRigFollower::Poll);
    connect(&m_retry, &QTimer::timeout, this, &CRigFollower::Connect);
    connect(&m_replyTimeout, &QTimer::timeout, this,
            [this] { Lose("no answer for " + std::to_string(REPLY_TIMEOUT_MS / 1000) + " s"); });
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_waiting = false;
        m_known = false;
        SetState(State::Following);
        Poll();
        m_poll.start();
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &CRigFollower::Read);
    connect(&m_socket, &QTcpSocket::errorOccurred, this,
            [this] { Lose(m_socket.errorString().toStdString()); });
    connect(&m_socket, &QTcpSocket::disconnected, this,
            [this] { Lose("the connection was closed"); });
}

CRigFollower::~CRigFollower() {
    // Closing the socket tells of the close; nothing here is left to hear it.
    m_socket.disconnect(this);
}

bool CRigFollower::Follow(const std::string& hostPort, double offsetHz, std::string* error) {
    NetAddress address;
    if (!ParseHostPort(hostPort, address)) {
        *error = "wants HOST:PORT, not '" + hostPort + "'";
        return false;
    }
    m_rig = hostPort;
    m_host = address.host;
    m_port = static_cast<quint16>(std::stoi(address.port));
    m_offset = offsetHz;
    Connect();
    return true;
}

void CRigFollower::Connect() {
    // Dropping a connection that stopped answering is no news of its own.
    m_socket.blockSignals(true);
    m_socket.abort();
    m_socket.blockSignals(false);
    m_socket.connectToHost(QString::fromStdString(m_host), m_port);
}

void CRigFollower::Poll() {
    if (m_socket.state() != QAbstractSocket::ConnectedState || m_waiting)
        return;
    m_waiting = true;
    m_socket.write("f\n");
    m_replyTimeout.start();
}

void CRigFollower::Read() {
    while (m_socket.canReadLine()) {
        char line[kMaxReply];
        const qint64 got = m_socket.readLine(line, sizeof line);
        if (got <= 0)
            return;
        std::string_view text(line, static_cast<std::size_t>(got));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.remove_suffix(1);
        m_waiting = false;
        m_replyTimeout.stop();
        double hz = 0.0;
        // "RPRT n" and other lines are no frequency: the centre stays.
        if (!ParseDecimal(text, &hz))
            continue;
        const double centre = hz + m_offset;
        if (!m_known || centre != m_last) {
            m_known = true;
            m_last = centre;
            emit FrequencyChanged(centre);
        }
    }
    if (m_socket.bytesAvailable() >= kMaxReply)
        Lose("its replies are not rigctld's");
}

void CRigFollower::Lose(const std::string& reason) {
    m_poll.stop();
    m_replyTimeout.stop();
    m_waiting = false;
    if (m_state != State::Lost || m_reason != reason) {
        m_reason = reason;
        SetState(State::Lost);
    }
    if (!m_retry.isActive())
        m_retry.start();
}

void CRigFollower::SetState(State state) {
    if (state != State::Lost)
        m_reason.clear();
    const bool changed = state != m_state;
    m_state = state;
    if (changed || state == State::Lost)
        emit StateChanged(state);
}
