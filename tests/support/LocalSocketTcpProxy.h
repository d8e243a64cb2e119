#pragma once

#include <QString>
#include <QThread>

class QObject;

// Forwards the TCP connections of a port of 127.0.0.1, byte for byte, to a
// Unix-domain socket, on a thread of its own (the database driver blocks the
// test's thread while it connects). The test cluster listens on a socket
// only: through the proxy a test reaches it as a workstation reaches a
// server, over TCP, where libpq negotiates SSL.
class LocalSocketTcpProxy {
public:
    explicit LocalSocketTcpProxy(const QString& socketPath);
    ~LocalSocketTcpProxy();
    LocalSocketTcpProxy(const LocalSocketTcpProxy&) = delete;
    LocalSocketTcpProxy& operator=(const LocalSocketTcpProxy&) = delete;

    // 0 when the port could not be opened.
    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    QObject* m_server = nullptr;  // lives on m_thread
    quint16 m_port = 0;
};
