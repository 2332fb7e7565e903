#include "serve/net/webserver.h"

#include "serve/net/httpreply.h"
#include "serve/net/pagefiles.h"
#include "serve/net/replyandclose.h"
#include "serve/requesthead.h"

#include <QTcpSocket>
#include <QWebSocket>
#include <utility>

CWebServer::CWebServer(const Options& options, QObject* parent)
    : QObject(parent), m_options(options),
      m_webSockets(QStringLiteral("Vantor"), QWebSocketServer::NonSecureMode) {
    connect(&m_tcp, &QTcpServer::newConnection, this, &CWebServer::OnNewConnection);
    connect(&m_webSockets, &QWebSocketServer::newConnection, this, &CWebServer::OnNewViewer);
    m_webSockets.setHandshakeTimeout(kRequestTimeoutMs);
    m_stateRepeat.setInterval(kStateRepeatMs);
    connect(&m_stateRepeat, &QTimer::timeout, this, [this] {
        for (CViewer* viewer : m_viewers)
            viewer->SendState(m_state);
    });
    m_stateRepeat.start();
}

CWebServer::~CWebServer() {
    // Viewers go before the ring and the servers they use, and without
    // telling this server, which is going.
    const std::vector<CViewer*> viewers = std::exchange(m_viewers, {});
    for (CViewer* viewer : viewers) {
        viewer->disconnect(this);
        delete viewer;
    }
}

bool CWebServer::Listen(const QHostAddress& address, quint16 port, QString* error) {
    m_gate = CCommandGate(address.isLoopback(), m_options.token);
    if (m_tcp.listen(address, port))
        return true;
    if (error)
        *error = m_tcp.errorString();
    return false;
}

namespace {

// Keeps the sockets still open.
void Prune(std::vector<QPointer<QTcpSocket>>& sockets) {
    std::erase_if(sockets, [](const QPointer<QTcpSocket>& socket) {
        return socket.isNull() || socket->state() != QAbstractSocket::ConnectedState;
    });
}

} // namespace

int CWebServer::OpenConnections() {
    Prune(m_requests);
    Prune(m_handshakes);
    return static_cast<int>(m_requests.size() + m_handshakes.size() + m_viewers.size());
}

void CWebServer::OnNewConnection() {
    while (QTcpSocket* socket = m_tcp.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (OpenConnections() >= m_options.connectionLimit) {
            const QByteArray reason = "too many connections (limit " +
                                      QByteArray::number(m_options.connectionLimit) + ")";
            emit Notice(QStringLiteral("refused %1: %2")
                            .arg(socket->peerAddress().toString(), QString::fromUtf8(reason)));
            ReplyAndClose(socket, HttpRefusal(503, reason));
            continue;
        }
        m_requests.emplace_back(socket);
        auto* timeout = new QTimer(socket);
        timeout->setObjectName(QStringLiteral("requestTimeout"));
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, this,
                [this, socket] { Refuse(socket, 408, "request not complete in time"); });
        timeout->start(kRequestTimeoutMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        ReadRequest(socket);
    }
}

void CWebServer::EndRequest(QTcpSocket* socket) {
    std::erase(m_requests, QPointer<QTcpSocket>(socket));
    socket->disconnect(this);
    delete socket->findChild<QTimer*>(QStringLiteral("requestTimeout"));
}

void CWebServer::Refuse(QTcpSocket* socket, int status, const QByteArray& reason) {
    EndRequest(socket);
    ReplyAndClose(socket, HttpRefusal(status, reason));
}

void CWebServer::ReadRequest(QTcpSocket* socket) {
    const QByteArray bytes = socket->peek(static_cast<qint64>(kMaxRequestHead));
    const RequestHead head = ParseRequestHead(std::string_view(bytes.constData(), bytes.size()));
    if (head.outcome == RequestHead::Incomplete)
        return;
    if (head.outcome == RequestHead::Refused) {
        Refuse(socket, head.status, QByteArray::fromStdString(head.reason));
        return;
    }
    const QString path = QString::fromStdString(head.path);
    if (path == QLatin1String(kStreamPath)) {
        if (!head.webSocket) {
            Refuse(socket, 426, "a WebSocket only");
            return;
        }
        // The stream takes commands: a page from elsewhere, in a browser on
        // this machine or reaching it by a borrowed name, must not send them.
        if (CrossOrigin(head)) {
            Refuse(socket, 403, "the stream is for the service's own page");
            return;
        }
        if (m_tcp.serverAddress().isLoopback() && !NamesLoopbackHost(head)) {
            Refuse(socket, 403, "on this address only as localhost");
            return;
        }
        // The WebSocket server reads the same request again from the socket.
        EndRequest(socket);
        // From here the WebSocket owns the connection and its end.
        QObject::disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        m_handshakes.emplace_back(socket);
        m_webSockets.handleConnection(socket);
        return;
    }
    std::optional<PageFile> file = FindPageFile(path);
    if (!file) {
        Refuse(socket, 404, "no such page");
        return;
    }
    EndRequest(socket);
    ReplyAndClose(socket, HttpReply(200, file->contentType, file->body, head.method == "HEAD"));
}

void CWebServer::OnNewViewer() {
    while (QWebSocket* socket = m_webSockets.nextPendingConnection()) {
        // Its connection stops counting as a handshake and counts as a viewer.
        std::erase_if(m_handshakes, [socket](const QPointer<QTcpSocket>& tcp) {
            return !tcp.isNull() && tcp->peerPort() == socket->peerPort() &&
                   tcp->peerAddress() == socket->peerAddress();
        });
        auto* viewer = new CViewer(socket, m_ring, m_gate, m_commands, this);
        m_viewers.push_back(viewer);
        connect(viewer, &CViewer::Skipped, this, [this](const QString& peer, qint64 lines) {
            emit Notice(
                QStringLiteral("viewer %1: %2 lines skipped, too slow").arg(peer).arg(lines));
        });
        connect(viewer, &CViewer::Finished, this, [this](CViewer* finished) {
            std::erase(m_viewers, finished);
            finished->deleteLater();
        });
        viewer->SendState(m_state);
    }
}

void CWebServer::AddFrame(const LineFrame& frame) {
    m_ring.Push(EncodeLine(frame), frame.utcMilliseconds);
    for (CViewer* viewer : m_viewers)
        viewer->Pump();
}

void CWebServer::SetState(const QString& text) {
    m_state = text;
    for (CViewer* viewer : m_viewers)
        viewer->SendState(m_state);
}
