#pragma once
// The remote-control port: a TCP server whose clients each talk to the
// program through a session of their own, in the event loop's thread.
//
// Bounded for any client, however it behaves: Qt holds at most
// READ_BUFFER unread bytes per connection (the rest waits in the kernel,
// which then stops the sender), a turn of the event loop runs at most
// LINES_PER_TURN lines of one client before the others and the window get
// theirs, and a client whose unread replies pass MAX_QUEUED (it sends but
// never reads) is dropped. Beyond MAX_CLIENTS connections a new one is
// closed at once.
#include "remote/remotetarget.h"
#include "remote/session.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <map>
#include <memory>
#include <string>

class QTcpSocket;

class CRemoteServer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 READ_BUFFER = 16 * 1024;
    static constexpr int LINES_PER_TURN = 64;
    static constexpr qint64 MAX_QUEUED = 256 * 1024;
    static constexpr int MAX_CLIENTS = 64;
    // The address the port listens on unless one is given.
    static constexpr char DEFAULT_HOST[] = "127.0.0.1";

    explicit CRemoteServer(IRemoteTarget& target, QObject* parent = nullptr);
    ~CRemoteServer() override;

    // Listens on "[ADDR:]PORT" (ADDR an IP literal, the loopback address
    // when left out; PORT 0 for any free one). False, with the reason in
    // `error`, when the text is no such address or the port cannot be had.
    bool Listen(const std::string& address, std::string* error);
    // The port listened on (the one chosen for port 0); 0 before Listen.
    quint16 Port() const { return m_server.serverPort(); }
    QHostAddress Address() const { return m_server.serverAddress(); }
    int Clients() const { return static_cast<int>(m_clients.size()); }

private:
    struct Client {
        explicit Client(IRemoteTarget& target) : session(target) {}
        CRemoteSession session;
        std::string input; // bytes read from the socket, not yet taken
        std::size_t taken = 0;
        bool scheduled = false;
    };

    void Accept();
    // Runs at most LINES_PER_TURN of the client's lines, sends their
    // replies and plans a later turn for the rest; drops a client that has
    // gone once nothing of it is left.
    void Serve(QTcpSocket* socket);
    void Drop(QTcpSocket* socket);

    IRemoteTarget& m_target;
    QTcpServer m_server;
    std::map<QTcpSocket*, std::unique_ptr<Client>> m_clients;
};
