#pragma once
// The raw byte stream for other programs, a Vantor window among them: every
// client gets every byte fed from the moment it connected, in order and
// unchanged. A client that falls more than kMaxBacklog bytes behind is
// dropped (a gap would corrupt its stream) and the reason told to the log;
// what clients send is read and thrown away.
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <vector>

class QTcpSocket;

class CRelayServer : public QObject {
    Q_OBJECT
public:
    // About 20 seconds of the device's stream.
    static constexpr qint64 kMaxBacklog = 512 * 1024;
    static constexpr int kDefaultClientLimit = 32;

    explicit CRelayServer(int clientLimit = kDefaultClientLimit, QObject* parent = nullptr);
    ~CRelayServer() override;

    bool Listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 Port() const { return m_tcp.serverPort(); }
    int Clients() const { return static_cast<int>(m_clients.size()); }

    // Bytes as the source delivered them.
    void Feed(const char* data, qint64 size);

signals:
    void Notice(const QString& text);

private:
    void OnNewConnection();
    void Drop(QTcpSocket* client, const QString& reason);

    int m_clientLimit;
    QTcpServer m_tcp;
    std::vector<QTcpSocket*> m_clients;
};
