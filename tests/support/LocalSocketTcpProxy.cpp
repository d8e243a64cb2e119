/*
 * Relays each TCP client accepted on a loopback port to its own local-socket connection to
 * `socketPath`, byte for byte in both directions. The constructor creates the server and moves it
 * to `m_thread`. It then sets the server up there with a blocking queued call, so `m_port` is
 * known before the constructor returns. Each client is the parent of its local socket, so deleting
 * the client also deletes the local socket, and closing either side closes the other. The
 * destructor deletes the server on its own thread, then stops the thread.
 */
#include "LocalSocketTcpProxy.h"

#include <QHostAddress>
#include <QLocalSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// One client: its TCP socket and the Unix-domain socket it is joined to.
// Bytes the client sends before the joint is made wait in its socket.
void join(QTcpSocket* client, const QString& socketPath)
{
    auto* local = new QLocalSocket(client);
    // Client-to-server forwarding is wired only once the local socket is connected. Bytes that
    // arrived earlier are flushed at once, since no new readyRead comes for data already buffered.
    QObject::connect(local, &QLocalSocket::connected, client, [client, local] {
        QObject::connect(
            client, &QTcpSocket::readyRead, local, [client, local] { local->write(client->readAll()); });
        if (client->bytesAvailable() > 0)
            local->write(client->readAll());
    });
    QObject::connect(
        local, &QLocalSocket::readyRead, client, [client, local] { client->write(local->readAll()); });
    QObject::connect(local, &QLocalSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    QObject::connect(local, &QLocalSocket::errorOccurred, client, &QTcpSocket::disconnectFromHost);
    // The client is deleted later rather than at once, because this runs inside one of its own
    // signals.
    QObject::connect(client, &QTcpSocket::disconnected, client, [local, client] {
        local->disconnectFromServer();
        client->deleteLater();
    });
    local->connectToServer(socketPath);
}
}  // namespace

LocalSocketTcpProxy::LocalSocketTcpProxy(const QString& socketPath)
{
    auto* server = new QTcpServer;
    server->moveToThread(&m_thread);
    m_server = server;
    m_thread.start();
    // The blocking call waits until the lambda has run on `m_thread`, so `m_port` is set, or left
    // at 0, when the constructor returns.
    QMetaObject::invokeMethod(
        server,
        [this, server, socketPath] {
            QObject::connect(server, &QTcpServer::newConnection, server, [server, socketPath] {
                while (QTcpSocket* client = server->nextPendingConnection())
                    join(client, socketPath);
            });
            // Port 0 lets the system choose a free port; if listening fails, `m_port` stays 0.
            if (server->listen(QHostAddress::LocalHost, 0))
                m_port = server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

LocalSocketTcpProxy::~LocalSocketTcpProxy()
{
    // The server and its clients go on their own thread.
    QMetaObject::invokeMethod(
        m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}
