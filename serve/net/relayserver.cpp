#include "serve/net/relayserver.h"

#include <QTcpSocket>
#include <utility>

CRelayServer::CRelayServer(int clientLimit, QObject* parent)
    : QObject(parent), m_clientLimit(clientLimit) {
    connect(&m_tcp, &QTcpServer::newConnection, this, &CRelayServer::OnNewConnection);
}

CRelayServer::~CRelayServer() {
    const std::vector<QTcpSocket*> clients = std::exchange(m_clients, {});
    for (QTcpSocket* client : clients) {
        client->disconnect(this);
        client->abort();
    }
}

bool CRelayServer::Listen(const QHostAddress& address, quint16 port, QString* error) {
    if (m_tcp.listen(address, port))
        return true;
    if (error)
        *error = m_tcp.errorString();
    return false;
}

namespace {

QString Peer(const QTcpSocket* socket) {
    return socket->peerAddress().toString() + QLatin1Char(':') +
           QString::number(socket->peerPort());
}

} // namespace

void CRelayServer::OnNewConnection() {
    while (QTcpSocket* client = m_tcp.nextPendingConnection()) {
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        if (static_cast<int>(m_clients.size()) >= m_clientLimit) {
            // The stream has no room for words: the refusal goes to the log.
            emit Notice(QStringLiteral("relay refused %1: too many clients (limit %2)")
                            .arg(Peer(client))
                            .arg(m_clientLimit));
            client->abort();
            client->deleteLater();
            continue;
        }
        client->setReadBufferSize(4096);
        m_clients.push_back(client);
        connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
        connect(client, &QTcpSocket::disconnected, this,
                [this, client] { std::erase(m_clients, client); });
    }
}

void CRelayServer::Drop(QTcpSocket* client, const QString& reason) {
    emit Notice(QStringLiteral("relay dropped %1: %2").arg(Peer(client), reason));
    std::erase(m_clients, client);
    client->disconnect(this);
    client->abort();
    client->deleteLater();
}

void CRelayServer::Feed(const char* data, qint64 size) {
    const std::vector<QTcpSocket*> clients = m_clients;
    for (QTcpSocket* client : clients) {
        if (client->bytesToWrite() + size > kMaxBacklog) {
            Drop(client, QStringLiteral("it fell more than %1 bytes behind").arg(kMaxBacklog));
            continue;
        }
        client->write(data, size);
    }
}
