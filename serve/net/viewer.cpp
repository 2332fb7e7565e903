#include "serve/net/viewer.h"

#include "serve/commandgate.h"
#include "serve/linering.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

CViewer::CViewer(QWebSocket* socket, const CLineRing& ring, const CCommandGate& gate,
                 const CommandHandler& commands, QObject* parent)
    : QObject(parent), m_socket(socket), m_ring(ring), m_gate(gate), m_commands(commands),
      m_next(ring.Oldest()) {
    m_socket->setParent(this);
    m_socket->setMaxAllowedIncomingFrameSize(kMaxIncoming);
    m_socket->setMaxAllowedIncomingMessageSize(kMaxIncoming);
    m_socket->setReadBufferSize(kMaxIncoming);
    connect(m_socket, &QWebSocket::bytesWritten, this, [this] { Pump(); });
    connect(m_socket, &QWebSocket::textMessageReceived, this, &CViewer::OnText);
    // A page sends only text; anything else ends its connection.
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, [this] {
        m_socket->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported, "text only");
    });
    connect(m_socket, &QWebSocket::disconnected, this, [this] {
        if (!m_finished) {
            m_finished = true;
            emit Finished(this);
        }
    });
    QJsonObject hello{{"type", "hello"},
                      {"readOnly", m_gate.ReadOnly()},
                      {"history", static_cast<qint64>(m_ring.Size())}};
    SendJson(QJsonDocument(hello).toJson(QJsonDocument::Compact));
    Pump();
}

CViewer::~CViewer() = default;

bool CViewer::Writable() const {
    return m_socket->state() == QAbstractSocket::ConnectedState &&
           m_socket->bytesToWrite() < kHighWater;
}

void CViewer::SendJson(const QByteArray& json) {
    m_socket->sendTextMessage(QString::fromUtf8(json));
}

void CViewer::SendState(const QString& text) {
    m_pendingState = text;
    Pump();
}

void CViewer::Pump() {
    if (m_finished)
        return;
    if (m_next < m_ring.Oldest()) {
        m_skipped += m_ring.Oldest() - m_next;
        m_next = m_ring.Oldest();
    }
    if (m_caughtUp && m_ring.End() - m_next > kMaxLag) {
        m_skipped += m_ring.End() - 1 - m_next;
        m_next = m_ring.End() - 1;
    }
    if (!Writable())
        return;
    if (m_skipped > 0) {
        QJsonObject notice{{"type", "skipped"},
                           {"lines", static_cast<qint64>(m_skipped)},
                           {"reason", "lines were skipped: the connection was too slow"}};
        SendJson(QJsonDocument(notice).toJson(QJsonDocument::Compact));
        emit Skipped(m_socket->peerAddress().toString(), static_cast<qint64>(m_skipped));
        m_skipped = 0;
    }
    if (!m_pendingState.isNull()) {
        SendJson(QJsonDocument(QJsonObject{{"type", "state"}, {"text", m_pendingState}})
                     .toJson(QJsonDocument::Compact));
        m_pendingState = QString();
    }
    while (Writable() && m_next < m_ring.End()) {
        const std::vector<std::uint8_t>& line = m_ring.At(m_next++);
        m_socket->sendBinaryMessage(QByteArray::fromRawData(
            reinterpret_cast<const char*>(line.data()), static_cast<qsizetype>(line.size())));
    }
    if (m_next == m_ring.End())
        m_caughtUp = true;
}

void CViewer::OnText(const QString& message) {
    // Replies are owed only to a page that reads them; one that sends
    // without reading would otherwise queue replies without end.
    if (!Writable()) {
        m_socket->close(QWebSocketProtocol::CloseCodePolicyViolated, "replies not read");
        return;
    }
    const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
    if (object.value("type").toString() != QLatin1String("command")) {
        SendJson(QJsonDocument(QJsonObject{{"type", "reply"}, {"text", "unknown message"}})
                     .toJson(QJsonDocument::Compact));
        return;
    }
    const QString line = object.value("line").toString();
    const bool mayChange = m_gate.MayChange(object.value("token").toString().toStdString());
    const QString reply = m_commands ? m_commands(line, mayChange) : QStringLiteral("no commands");
    SendJson(QJsonDocument(QJsonObject{{"type", "reply"}, {"text", reply}})
                 .toJson(QJsonDocument::Compact));
}

void CViewer::Close(const QString& reason) {
    m_socket->close(QWebSocketProtocol::CloseCodePolicyViolated, reason);
}
