#pragma once
// hamlib's dummy rig behind its own daemon (rigctld -m 1) on a loopback
// port, and hamlib's client to tune it; for the tests that follow a rig.
#include "net_support.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

// A loopback port free a moment ago: rigctld takes a port number, not a
// socket, so the system picks one (port 0) and the daemon gets its number.
inline quint16 FreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

struct RigDaemon {
    QString rigctld = QStandardPaths::findExecutable(QStringLiteral("rigctld"));
    QString rigctl = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
    quint16 port = FreePort();
    QProcess daemon;

    ~RigDaemon() { Stop(); }

    // Starts the daemon and waits until it takes connections.
    bool Start() {
        daemon.start(rigctld,
                     {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"),
                      QStringLiteral("127.0.0.1"), QStringLiteral("-t"), QString::number(port)});
        if (!daemon.waitForStarted(TEST_WAIT_MS))
            return false;
        return ServeUntil([&] {
                   QTcpSocket probe;
                   probe.connectToHost(QHostAddress::LocalHost, port);
                   return probe.waitForConnected(100) || daemon.state() == QProcess::NotRunning;
               }) &&
               daemon.state() == QProcess::Running;
    }
    void Stop() {
        if (daemon.state() != QProcess::NotRunning) {
            daemon.kill();
            daemon.waitForFinished(TEST_WAIT_MS);
        }
    }
    // Sets the dummy rig's frequency through hamlib's own client.
    bool Tune(double hz) {
        QProcess client;
        client.start(rigctl, {QStringLiteral("-m"), QStringLiteral("2"), QStringLiteral("-r"),
                              QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("F"),
                              QString::number(hz, 'f', 0)});
        return ServeUntil([&] { return client.state() == QProcess::NotRunning; }) &&
               client.exitCode() == 0;
    }
};
