#pragma once
// Helpers of the servers' tests: waiting on the event loop for a condition
// (bounded, so a fault fails the test instead of hanging it), frames of a
// known shape, and a plain HTTP exchange over a raw socket.
#include "serve/lineformat.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <functional>
#include <sys/socket.h>
#include <vector>

// Runs the event loop until `done` holds or a generous bound passes; the
// bound is a guard against a hang, never a measure of speed.
inline bool WaitFor(const std::function<bool()>& done, int boundMs = 10000) {
    QDeadlineTimer deadline(boundMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Noise at 20 dB with a tone at `toneBin`, as frame `number`.
struct TestFrame {
    std::vector<double> levels;
    LineFrame frame;
    TestFrame(std::uint64_t number, int toneBin = 700) : levels(kLineBins, 20.0) {
        levels[toneBin] = 90.0;
        frame.number = number;
        frame.utcMilliseconds = 1765843200000.0 + 266.7 * number;
        frame.spanKHz = 253.90625;
        frame.floorDb = 20.0;
        frame.levels = levels.data();
    }
};

// Sends `request` on a new loopback connection and returns all it gets back
// until the server closes the connection (which may come before the
// request has gone: a refusal needs no request). With halfClose the client
// closes its sending side once the request is out, as some scripts do.
inline QByteArray Exchange(quint16 port, const QByteArray& request, bool* closed = nullptr,
                           bool halfClose = false) {
    QTcpSocket socket;
    QByteArray reply;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { reply += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (halfClose) {
        // The request and the end of sending arrive together.
        if (!socket.waitForConnected(10000))
            return {};
        socket.write(request);
        socket.flush();
        ::shutdown(static_cast<int>(socket.socketDescriptor()), SHUT_WR);
    } else {
        socket.write(request);
    }
    const bool ended = WaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; });
    reply += socket.readAll();
    if (closed)
        *closed = ended;
    return reply;
}
