// The benchmarks' delaying proxy: bytes arrive whole and in order, each way no sooner
// than its delay, and every question answered counts as one round trip.
#include "DelayProxy.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>

namespace {

// A server on this thread that answers each line with the line reversed.
class LineServer : public QObject {
public:
    LineServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    while (socket->canReadLine()) {
                        QByteArray line = socket->readLine().chopped(1);
                        std::reverse(line.begin(), line.end());
                        socket->write(line + '\n');
                    }
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

}  // namespace

class TestDelayProxy : public QObject {
    Q_OBJECT
private slots:
    void questionsAndAnswersCountAsRoundTrips_data();
    void questionsAndAnswersCountAsRoundTrips();
    void largeAnswersArriveWholeAndInOrder();
};

void TestDelayProxy::questionsAndAnswersCountAsRoundTrips_data() {
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("questions");
    QTest::newRow("no delay, one question") << 0 << 1;
    QTest::newRow("5 ms each way, ten questions") << 5 << 10;
}

void TestDelayProxy::questionsAndAnswersCountAsRoundTrips() {
    QFETCH(int, delayMs);
    QFETCH(int, questions);
    LineServer server;
    DelayProxy proxy(QStringLiteral("127.0.0.1"), server.port(), delayMs);
    QVERIFY(proxy.port() != 0);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, proxy.port());
    QVERIFY(client.waitForConnected(10000));
    // The server lives on this thread: it answers while the client waits in an event loop.
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < questions; ++i) {
        const QByteArray question = "abc" + QByteArray::number(i);
        QByteArray answer;
        client.write(question + '\n');
        QTRY_VERIFY_WITH_TIMEOUT((answer += client.readAll()).endsWith('\n'), 10000);
        QByteArray expected = question;
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(answer.chopped(1), expected);
    }
    // Each question waited at least the delay there and back: a lower bound only.
    QVERIFY(elapsed.elapsed() >= qint64(questions) * 2 * delayMs);
    QCOMPARE(proxy.roundTrips(), qint64(questions));
    proxy.resetRoundTrips();
    QCOMPARE(proxy.roundTrips(), 0);
}

void TestDelayProxy::largeAnswersArriveWholeAndInOrder() {
    LineServer server;
    DelayProxy proxy(QStringLiteral("127.0.0.1"), server.port(), 1);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, proxy.port());
    QVERIFY(client.waitForConnected(10000));
    QByteArray line;
    for (int i = 0; i < 200000; ++i) {
        line += char('a' + i % 26);
    }
    client.write(line + '\n');
    QByteArray answer;
    QTRY_VERIFY_WITH_TIMEOUT((answer += client.readAll()).endsWith('\n'), 30000);
    std::reverse(line.begin(), line.end());
    QCOMPARE(answer.chopped(1), line);
    QVERIFY(proxy.roundTrips() >= 1);
}

LANTING_TEST_GUILESS_MAIN(TestDelayProxy)
#include "tst_delayproxy.moc"
