#pragma once
// The page and its stream on one port: GET / and the page's files over
// HTTP, and a WebSocket at kStreamPath that sends each new viewer the
// recent lines and then a line per frame. Connections beyond the limit are
// refused with the reason; a request that does not parse, or does not end
// within kRequestTimeout, closes its connection only.
#include "serve/commandgate.h"
#include "serve/lineformat.h"
#include "serve/linering.h"
#include "serve/net/viewer.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocketServer>
#include <memory>
#include <vector>

class QTcpSocket;

class CWebServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultConnectionLimit = 32;
    static constexpr int kRequestTimeoutMs = 10000;
    // The page's stream, never a file.
    static constexpr const char* kStreamPath = "/stream";
    // How often every viewer hears the state, changed or not: the page takes
    // a longer silence for a lost service.
    static constexpr int kStateRepeatMs = 1000;

    struct Options {
        int connectionLimit = kDefaultConnectionLimit;
        // Needed for commands that change anything when not on loopback.
        std::string token;
    };

    explicit CWebServer(const Options& options, QObject* parent = nullptr);
    ~CWebServer() override;

    // Listens on address:port (0 for any free port); false with the reason.
    bool Listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 Port() const { return m_tcp.serverPort(); }

    // A completed frame: becomes a line for every viewer.
    void AddFrame(const LineFrame& frame);
    // The source's state in the window's words, shown on the page.
    void SetState(const QString& text);
    // Where the page's commands go; mayChange tells whether this client may
    // run one that changes anything.
    void SetCommandHandler(CViewer::CommandHandler handler) { m_commands = std::move(handler); }

signals:
    // Something a log should hear of: a refusal, a viewer's lines skipped.
    void Notice(const QString& text);

private:
    void OnNewConnection();
    void ReadRequest(QTcpSocket* socket);
    void Refuse(QTcpSocket* socket, int status, const QByteArray& reason);
    // Ends the socket's request phase: it no longer counts as a request.
    void EndRequest(QTcpSocket* socket);
    void OnNewViewer();
    int OpenConnections();

    Options m_options;
    CCommandGate m_gate{true, {}};
    QTcpServer m_tcp;
    QWebSocketServer m_webSockets;
    CLineRing m_ring;
    CViewer::CommandHandler m_commands;
    QString m_state;
    QTimer m_stateRepeat;
    // Connections still sending their request, and those handed to the
    // WebSocket server and not yet become viewers; a closed one drops out
    // of the count by itself.
    std::vector<QPointer<QTcpSocket>> m_requests;
    std::vector<QPointer<QTcpSocket>> m_handshakes;
    std::vector<CViewer*> m_viewers;
};
