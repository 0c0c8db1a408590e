#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

// A TCP proxy for the benchmarks that measure the server under network delay (the kernel
// here has no netem): it listens on 127.0.0.1 and forwards every connection to the server,
// holding each chunk back by the one-way delay in either direction. It runs its own event
// loop on a thread of its own, so a client that blocks on its socket (Qt's PostgreSQL
// driver) is served meanwhile.
//
// It counts round trips: a turn where a client sent and then the server answered, i.e.
// every change of direction from client→server to server→client on a connection.
class DelayProxy {
public:
    DelayProxy(QString serverHost, quint16 serverPort, int oneWayDelayMs);
    ~DelayProxy();
    DelayProxy(const DelayProxy &) = delete;
    DelayProxy &operator=(const DelayProxy &) = delete;

    // The local port to connect to instead of the server's; 0 when it could not listen.
    quint16 port() const { return m_port; }
    qint64 roundTrips() const { return m_roundTrips.load(); }
    void resetRoundTrips() { m_roundTrips = 0; }

private:
    QThread m_thread;
    quint16 m_port = 0;
    std::atomic<qint64> m_roundTrips{0};
};
