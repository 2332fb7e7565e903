#include "remote/net/remoteserver.h"

#include "link/netaddress.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

// How much of a client's input one read takes from Qt's buffer.
constexpr qint64 kReadChunk = 4096;

} // namespace

CRemoteServer::CRemoteServer(IRemoteTarget& target, QObject* parent)
    : QObject(parent), m_target(target) {
    connect(&m_server, &QTcpServer::newConnection, this, &CRemoteServer::Accept);
}

CRemoteServer::~CRemoteServer() {
    for (auto& [socket, client] : m_clients) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

bool CRemoteServer::Listen(const std::string& text, std::string* error) {
    NetAddress address;
    QHostAddress host;
    if (!ParseListenAddress(text, DEFAULT_HOST, address) ||
        !host.setAddress(QString::fromStdString(address.host))) {
        *error = "wants [ADDR:]PORT with ADDR an IP address and PORT from 0 to 65535, not '" +
                 text + "'";
        return false;
    }
    if (!m_server.listen(host, static_cast<quint16>(std::stoi(address.port)))) {
        *error = FormatHostPort(address) + ": " + m_server.errorString().toStdString();
        return false;
    }
    return true;
}

void CRemoteServer::Accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (Clients() >= MAX_CLIENTS) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(READ_BUFFER);
        m_clients.emplace(socket, std::make_unique<Client>(m_target));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        // What came before the client left is still run, whole lines only,
        // as fairly as before: "echo F 433920000 | nc" is a client too.
        // The client goes once nothing of it is left.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Serve(socket); });
        // Data may have come with the connection itself.
        if (socket->bytesAvailable() > 0)
            Serve(socket);
    }
}

void CRemoteServer::Serve(QTcpSocket* socket) {
    const auto found = m_clients.find(socket);
    if (found == m_clients.end())
        return;
    Client& client = *found->second;
    client.scheduled = false;
    std::string replies;
    for (int turn = 0; turn < LINES_PER_TURN && !client.session.Closed(); ++turn) {
        if (client.taken == client.input.size()) {
            client.input.resize(kReadChunk);
            const qint64 got = socket->read(client.input.data(), kReadChunk);
            client.input.resize(got > 0 ? got : 0);
            client.taken = 0;
            if (got <= 0)
                break;
        }
        client.taken +=
            client.session.Take(std::string_view(client.input).substr(client.taken), replies, 1);
    }
    if (!replies.empty() && socket->state() == QAbstractSocket::ConnectedState) {
        socket->write(replies.data(), static_cast<qint64>(replies.size()));
        // Should the write have ended the connection at once, its handler
        // has served and dropped the client already.
        if (m_clients.find(socket) == m_clients.end())
            return;
    }
    if (socket->bytesToWrite() > MAX_QUEUED) {
        // It sends but does not read: nothing it asks for can reach it.
        Drop(socket);
        return;
    }
    const bool gone = socket->state() == QAbstractSocket::UnconnectedState;
    if (client.session.Closed()) {
        if (gone)
            Drop(socket);
        else
            socket->disconnectFromHost(); // after the replies already queued
        return;
    }
    const bool more = client.taken < client.input.size() || socket->bytesAvailable() > 0;
    if (!more) {
        if (gone)
            Drop(socket);
        return;
    }
    if (!client.scheduled) {
        // The rest on a later turn, after the event loop has served others.
        client.scheduled = true;
        QTimer::singleShot(0, this, [this, socket] { Serve(socket); });
    }
}

void CRemoteServer::Drop(QTcpSocket* socket) {
    if (m_clients.erase(socket) == 0)
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
