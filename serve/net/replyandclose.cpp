#include "serve/net/replyandclose.h"

#include <QTcpSocket>
#include <QTimer>
#include <sys/socket.h>

void ReplyAndClose(QTcpSocket* socket, const QByteArray& reply) {
    socket->disconnect();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    const auto shutWhenSent = [socket] {
        if (socket->bytesToWrite() == 0 && socket->state() == QAbstractSocket::ConnectedState)
            ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, shutWhenSent);
    QTimer::singleShot(kLingerMs, socket, [socket] { socket->abort(); });
    socket->readAll();
    socket->write(reply);
    // Into the system's buffer now: a client that closed its sending side
    // after its request has the connection end as soon as the end is
    // seen, and what is still queued here would be lost with it.
    socket->flush();
    shutWhenSent();
}
