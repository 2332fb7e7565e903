#pragma once
// Answers a connection and ends it without losing the answer. Closing a
// socket that still holds unread bytes from the client makes the system
// reset the connection, and a reset can reach the client before it has read
// the answer; so the answer goes out, the sending side shuts, and what the
// client still sends is read and thrown away until it closes or
// kLingerMs passes.
#include <QByteArray>

class QTcpSocket;

constexpr int kLingerMs = 2000;

void ReplyAndClose(QTcpSocket* socket, const QByteArray& reply);
