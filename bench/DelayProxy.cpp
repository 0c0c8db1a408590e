/*
 * Relays TCP traffic between local clients and one server, holding each chunk back for a fixed
 * time. The constructor starts a thread, opens the listener there and returns once the port is
 * settled. Each accepted connection becomes a Pipe that copies bytes both ways through timers on
 * that thread. All pipes add to one atomic counter, which the measuring thread reads and resets.
 */
#include "DelayProxy.h"

#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// One client's connection and its server side; deletes itself when either side ends.
class Pipe : public QObject {
public:
    Pipe(QTcpSocket *client, const QString &host, quint16 port, int delayMs,
         std::atomic<qint64> &roundTrips)
        : m_client(client), m_delayMs(delayMs), m_roundTrips(roundTrips) {
        m_client->setParent(this);
        m_server = new QTcpSocket(this);
        m_server->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(m_client, &QTcpSocket::readyRead, this, [this] {
            m_clientSpoke = true;
            forward(m_client->readAll(), m_server);
        });
        connect(m_server, &QTcpSocket::readyRead, this, [this] {
            // The flag makes an answer that arrives in several chunks count once: one query
            // followed by three reads from the server adds 1.
            if (m_clientSpoke) {
                ++m_roundTrips;  // the client sent, the server now answers
                m_clientSpoke = false;
            }
            forward(m_server->readAll(), m_client);
        });
        for (QTcpSocket *side : {m_client.data(), m_server.data()}) {
            connect(side, &QTcpSocket::disconnected, this, &QObject::deleteLater);
            connect(side, &QTcpSocket::errorOccurred, this, &QObject::deleteLater);
        }
        m_server->connectToHost(host, port);
    }

private:
    // Each chunk leaves after the delay, in the order it came (equal delays keep order).
    void forward(const QByteArray &bytes, QTcpSocket *to) {
        if (bytes.isEmpty()) {
            return;
        }
        // The socket can be gone before the timer fires, so the guarded pointer is tested again at
        // that point.
        QPointer<QTcpSocket> target(to);
        QTimer::singleShot(m_delayMs, Qt::PreciseTimer, this, [target, bytes] {
            if (target && target->state() != QAbstractSocket::UnconnectedState) {
                target->write(bytes);
            }
        });
    }

    QPointer<QTcpSocket> m_client;
    QPointer<QTcpSocket> m_server;
    int m_delayMs;
    std::atomic<qint64> &m_roundTrips;
    bool m_clientSpoke = false;
};

}  // namespace

DelayProxy::DelayProxy(QString serverHost, quint16 serverPort, int oneWayDelayMs) {
    QSemaphore listening;
    auto *listener = new QTcpServer;
    listener->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, listener, &QObject::deleteLater);
    QObject::connect(&m_thread, &QThread::started, listener, [=, this, &listening] {
        QObject::connect(listener, &QTcpServer::newConnection, listener, [=, this] {
            while (QTcpSocket *client = listener->nextPendingConnection()) {
                auto *pipe = new Pipe(client, serverHost, serverPort, oneWayDelayMs, m_roundTrips);
                pipe->setParent(listener);  // ends with the proxy
            }
        });
        m_port = listener->listen(QHostAddress::LocalHost, 0) ? listener->serverPort() : 0;
        listening.release();
    });
    m_thread.start();
    // Waits until m_port is written, so port() is valid straight after construction; it also keeps
    // the local semaphore alive while the thread uses it.
    listening.acquire();
}

DelayProxy::~DelayProxy() {
    // The thread must have ended before the members go, since the pipes hold a reference to
    // m_roundTrips.
    m_thread.quit();
    m_thread.wait();
}
