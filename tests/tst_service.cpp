/*
 * Checks the core library's vCard, version and result-layout calls directly, and its QR code and
 * update check through the program's own widgets. Cards from MakeVcard are read back by parseCard,
 * and drawn symbols are grabbed as images and decoded by the external zbarimg tool, so the checks
 * do not rest on the writing code alone. The update tests point LIBCORE_UPDATE_URL at a FeedServer
 * on the loopback address. That variable and the feed's answer must be set before App is built,
 * and cleanup() unsets the variable afterwards.
 */
#include "AppFixture.h"
#include "AppInfo.h"
#include "HostTools.h"
#include "QrWidget.h"
#include "TestMain.h"
#include "libcore.h"
#include "uCore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The update feed of a test, on 127.0.0.1: answers every request as told.
class FeedServer : public QObject {
public:
    // Json and Status500 send a complete answer and close. Huge and Endless leave the connection
    // open, so the client has to end it.
    enum class Answer { Json, Status500, Endless, Huge };
    Answer answer = Answer::Json;
    // Sent for Answer::Json only; the other answers bring their own content.
    QByteArray body;
    // Counts a request before it is held or answered, so a test can wait for 1 while the client is
    // still without an answer.
    int requests = 0;
    bool hold = false;  // keep requests waiting until release()

    FeedServer() {
        // Port 0 lets the system pick a free port, so tests running side by side do not collide.
        // url() reports the port that was picked.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied here.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The blank line that ends the HTTP headers is the sign to answer. Method and
                    // path are not looked at.
                    if (!socket->readAll().contains("\r\n\r\n")) {
                        return;
                    }
                    ++requests;
                    if (hold) {
                        m_held << socket;
                    } else {
                        reply(socket);
                    }
                });
            }
        });
    }
    QString url() const {
        return QStringLiteral("http://127.0.0.1:%1/feed").arg(m_server.serverPort());
    }

    // Answers what was held and lets later requests through at once. With nothing held it only
    // clears the flag, so updateCheck() can call it for every row.
    void release() {
        hold = false;
        // The exchange empties m_held before the first reply, so a second release() cannot answer
        // the same socket twice.
        for (QTcpSocket *socket : std::exchange(m_held, {})) {
            reply(socket);
        }
    }

private:
    // Pointers only: the sockets are children of m_server, which deletes them.
    QList<QTcpSocket *> m_held;

    void reply(QTcpSocket *socket) {
        switch (answer) {
            case Answer::Json:
                // Content-Length counts bytes, and so does QByteArray::size(): "新版" adds 6, not 2.
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                // Closes only after the pending bytes are written, so the answer is not cut off.
                socket->disconnectFromHost();
                break;
            case Answer::Status500:
                socket->write(
                    "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: "
                    "close\r\n\r\n");
                socket->disconnectFromHost();
                break;
            case Answer::Huge:
                // The text begins with version 9.9, newer than the program, but its JSON is never
                // closed. A client that took the version from a partial answer would ask the
                // operator, and the "huge answer" row expects no question.
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Length: "
                    "300000\r\n\r\n{\"result\":{\"version\":\"9.9\",\"x\":\"" +
                    QByteArray(300000, 'x'));
                break;
            case Answer::Endless: {
                // A trickle that never ends: the library must give up on its own.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n{");
                // One byte every 100 ms makes 10 bytes a second against 100000000 promised, which
                // would take months. Since data keeps arriving, a limit on silence alone would not
                // end the request. The timer belongs to the socket and stops with it.
                auto *timer = new QTimer(socket);
                connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
                timer->start(100);
                break;
            }
        }
    }

    QTcpServer m_server;
};

struct ParsedCard {
    // Keeps repeated names, which values cannot show: there a later property replaces an earlier
    // one of the same name. An injected second TEL is therefore caught by this list.
    QStringList properties;  // names, in order
    QMap<QString, QString> values;
};

// Reads a vCard back: unfolds lines, splits at the first unescaped ':', unescapes.
ParsedCard parseCard(const QString &card) {
    ParsedCard parsed;
    QString unfolded = card;
    // A folded line goes on after a line break and one space. Joining must come before the split,
    // or the rest of a long name would count as a property of its own.
    unfolded.replace(QStringLiteral("\r\n "), QString());
    for (const QString &line : unfolded.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(u':');
        // Parameters are dropped from the name: "TEL;TYPE=WORK:123" gives TEL with the value 123.
        const QString name = line.left(colon).section(u';', 0, 0);
        QString value;
        const QString raw = line.mid(colon + 1);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // A backslash takes the next character with it: "\n" becomes a line break, and
            // "B\;C\\D" becomes "B;C\D". A lone backslash at the very end is kept as it is.
            if (raw[i] == u'\\' && i + 1 < raw.size()) {
                const QChar next = raw[++i];
                value += next == u'n' || next == u'N' ? QChar(u'\n') : next;
            } else {
                value += raw[i];
            }
        }
        parsed.properties << name;
        parsed.values[name] = value;
    }
    return parsed;
}

// The UTF-8 temporaries live until the whole return expression is done, so the pointers stay valid
// during the call.
QString makeCard(const QString &name, const QString &phone, const QString &email) {
    return QString::fromUtf8(MakeVcard(name.toUtf8().constData(), phone.toUtf8().constData(),
                                       email.toUtf8().constData()));
}

}  // namespace

class TestService : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each data row too. Without it the "nothing configured" row would
    // find the address left by the row before.
    void cleanup() { qunsetenv("LIBCORE_UPDATE_URL"); }
    void resultLayout();
    void vcard_data();
    void vcard();
    void vcardInvalidUtf8_data();
    void vcardInvalidUtf8();
    void versionLessThan_data();
    void versionLessThan();
    void qrCardDecodesEveryName_data();
    void qrCardDecodesEveryName();
    void qrCard();
    void updateCheck_data();
    void updateCheck();
    void updateCheckYesOpensThePage();
};

// Pins the binary layout: code that assumes other offsets would read data from the wrong place.
void TestService::resultLayout() {
    QCOMPARE(sizeof(TCoreResult), size_t(16));
    QCOMPARE(offsetof(TCoreResult, code), size_t(0));
    QCOMPARE(offsetof(TCoreResult, data), size_t(8));
}

void TestService::vcard_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::newRow("plain") << "Jinxiu"
                           << "13905710001"
                           << "a@b.cn";
    QTest::newRow("empty phone and e-mail") << "锦绣纺织"
                                            << ""
                                            << "";
    QTest::newRow("Chinese short name") << "杭州锦绣纺织品"
                                        << "+86 571 1234"
                                        << "王@例子.中国";
    QTest::newRow("comma semicolon backslash") << "A,B;C\\D"
                                               << "1;2"
                                               << "x,y@z";
    // Written raw, these breaks would start new TEL and EMAIL lines or end the card early. The
    // exact property list in vcard() would then differ.
    QTest::newRow("line breaks cannot add properties") << "名\r\nTEL:999\nEMAIL:evil@x"
                                                       << "138\rEND:VCARD"
                                                       << "a@b\n";
    // 60 characters of 3 bytes make 180 bytes, more than two full lines of 75, so the name must be
    // folded more than once.
    QTest::newRow("long name folds") << QString(60, u'织') << ""
                                     << "";
}

void TestService::vcard() {
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(QString, email);
    const QString card = makeCard(name, phone, email);
    QVERIFY(card.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\n"));
    QVERIFY(card.endsWith("END:VCARD\r\n"));
    for (const QString &line : card.split(QStringLiteral("\r\n"))) {
        // The limit counts UTF-8 bytes, not characters: 25 Chinese characters already fill a line.
        QVERIFY2(line.toUtf8().size() <= 75, qPrintable(line));
    }
    const ParsedCard parsed = parseCard(card);
    // N, FN and ORG are expected even for empty texts, while TEL and EMAIL appear only when there
    // is something to put in them.
    QStringList expected{"BEGIN", "VERSION", "N", "FN", "ORG"};
    if (!phone.isEmpty()) {
        expected << "TEL";
    }
    if (!email.isEmpty()) {
        expected << "EMAIL";
    }
    expected << "END";
    QCOMPARE(parsed.properties, expected);
    auto normalized = [](QString s) {
        // The card keeps one kind of line break, so CR LF, CR and LF all compare as LF. The pair
        // must be replaced first, or it would turn into two breaks.
        return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    };
    QCOMPARE(parsed.values["FN"], normalized(name));
    QCOMPARE(parsed.values["ORG"], normalized(name));
    // value() gives an empty string for a missing property, which matches an empty phone.
    QCOMPARE(parsed.values.value("TEL"), normalized(phone));
    QCOMPARE(parsed.values.value("EMAIL"), normalized(email));
    QCOMPARE(makeCard(name, phone, email), card);  // the same customer, the same card
    // Null pointers count as empty texts.
    QVERIFY(QString::fromUtf8(MakeVcard(nullptr, nullptr, nullptr)).contains("FN:\r\n"));
}

void TestService::vcardInvalidUtf8_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("74 continuation bytes") << QByteArray(74, '\x80');
    QTest::newRow("4000 continuation bytes") << QByteArray(4000, '\xBF');
    QTest::newRow("lead bytes without their rest") << QByteArray(300, '\xE4');
    // In order: an overlong form of "/", the surrogate U+D800 and a lead byte of the old five-byte
    // form. UTF-8 allows none of them.
    QTest::newRow("overlong and surrogate") << QByteArray("\xC0\xAF\xED\xA0\x80\xF8\x88\x80");
    // Four bytes hold the first character and only the lead byte of the second; the "x" then
    // stands where a continuation byte is due.
    QTest::newRow("valid Chinese cut in the middle") << QByteArray("锦绣").left(4) + "x";
}

void TestService::vcardInvalidUtf8() {
    QFETCH(QByteArray, bytes);
    QElapsedTimer timer;
    timer.start();
    const QByteArray card = MakeVcard(bytes.constData(), bytes.constData(), bytes.constData());
    // Generous, so a loaded machine passes: a loop on bad bytes would never end at all.
    QVERIFY2(timer.elapsed() < 10000, "MakeVcard must end");
    // The card is valid UTF-8, the bad bytes replaced, and every line still folds.
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() works lazily: the conversion to QString does the decoding, so hasError() means
    // something only after this line.
    const QString text = strict.decode(card);
    QVERIFY(!strict.hasError());
    QVERIFY(text.contains(QChar(0xFFFD)));
    for (const QByteArray &line : card.split('\n')) {
        QVERIFY2(line.size() <= 76, line.constData());  // 75 octets and the CR
    }
    QVERIFY(card.endsWith("END:VCARD\r\n"));
}

// Parts compare as numbers, so 2.10 is above 2.9, and a missing part counts as 0, so 2.0 equals
// 2.0.0. Code 0 comes with "true" or "false"; code 1 means the latest version could not be read.
void TestService::versionLessThan_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("data");
    QTest::newRow("2.0 < 2.1") << "2.0"
                               << "2.1" << 0 << "true";
    QTest::newRow("2.9 < 2.10") << "2.9"
                                << "2.10" << 0 << "true";
    QTest::newRow("2.0 = 2.0.0") << "2.0"
                                 << "2.0.0" << 0 << "false";
    QTest::newRow("same") << "2.0"
                          << "2.0" << 0 << "false";
    QTest::newRow("older") << "2.0"
                           << "1.9.9" << 0 << "false";
    QTest::newRow("2.0 < 2.0.1") << "2.0"
                                 << "2.0.1" << 0 << "true";
    QTest::newRow("3 > 2.99") << "3"
                              << "2.99" << 0 << "false";
    QTest::newRow("empty latest") << "2.0"
                                  << "" << 1 << "not a version";
    QTest::newRow("letters") << "2.0"
                             << "2.1-beta" << 1 << "not a version";
    QTest::newRow("empty part") << "2.0"
                                << "2..1" << 1 << "not a version";
}

void TestService::versionLessThan() {
    QFETCH(QString, current);
    QFETCH(QString, latest);
    QFETCH(int, code);
    QFETCH(QString, data);
    // The argument buffers are gone after this statement, yet r.data is read below, so the result
    // must not point into them.
    const TCoreResult r =
        VersionLessThan(current.toUtf8().constData(), latest.toUtf8().constData());
    QCOMPARE(r.code, code);
    QCOMPARE(QString::fromUtf8(r.data), data);
}

// Decodes the QR symbol drawn by a widget with zbar; empty when nothing was found.
QString decodeWidget(QWidget *widget) {
    // grab() renders the widget itself and not the screen, so other windows cannot cover the
    // symbol.
    const QImage shot = widget->grab().toImage();
    QTemporaryDir dir;
    if (!shot.save(dir.filePath("qr.png"))) {
        return {};
    }
    QString decoded = HostTools::run("zbarimg", {"-q", "--raw", dir.filePath("qr.png")});
    // zbarimg adds one line feed of its own. Only that one is removed, because the card itself
    // ends in CR LF and is compared whole.
    if (decoded.endsWith(u'\n')) {
        decoded.chop(1);
    }
    return decoded;
}

void TestService::qrCardDecodesEveryName_data() {
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"江南", "华美服饰", "锦绣纺织", "恒源祥", "丝路印染", "鑫达", "顺丰布业", "嘉兴织造",
          "绍兴柯桥轻纺", "东方红", "晶晶", "上海申达"}) {
        QTest::newRow(name) << QString::fromUtf8(name);
    }
}

// Every reader must get the very name back: the symbol says its bytes are UTF-8.
void TestService::qrCardDecodesEveryName() {
    QFETCH(QString, name);
    QrWidget widget;
    // The same size as the QR area in the dialog, which qrCard() checks.
    widget.resize(248, 248);
    widget.setText(makeCard(name, "13905710001", ""));
    widget.show();
    const QString decoded = decodeWidget(&widget);
    // The name is compared before the whole text, so a wrongly guessed encoding shows up as a
    // misread name.
    QCOMPARE(parseCard(decoded).values.value("FN"), name);
    QCOMPARE(decoded, widget.text());
}

// Goes the operator's way from the customer list to the dialog, then calls LoadCustomerQR()
// directly to see which changes reach the card.
void TestService::qrCard() {
    App app([] {
        AddCustomer("杭州锦绣纺织品有限公司", "锦绣纺织", "王建国", "13905710001", "wjg@jinxiu.cn");
    });
    app.showTab("tsCustomer");
    auto *list = app.find<QListWidget>("lvCustomers");
    // An item view takes mouse events on its viewport, and visualItemRect() is in viewport
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    QTest::mouseClick(app.find<QPushButton>("btnCustomerQRcode"), Qt::LeftButton);
    TfrmCustomQR &dialog = app.windows->frmCustomQR;
    QCOMPARE(app.prompter.shown, QList<QDialog *>{&dialog});
    QCOMPARE(dialog.windowTitle(), WindowTitle("客户二维码"));
    QCOMPARE(dialog.size(), QSize(281, 314));
    QrWidget *qr = dialog.qrMain();
    QCOMPARE(qr->geometry(), QRect(15, 10, 248, 248));
    const QString card = qr->text();
    // The card carries the short name, not the full company name.
    QCOMPARE(card, makeCard("锦绣纺织", "13905710001", "wjg@jinxiu.cn"));
    QVERIFY(!card.contains("王建国"));  // the contact person is not on the card
    // The quiet zone counts on both sides. With 60 modules in total, 4 pixels each would fit
    // (240), while 5 would overflow the 248 pixels (300).
    const int modules = qr->symbol().size() + 2 * report::QrSymbol::QuietZone;
    QVERIFY(qr->modulePixels() >= 1);
    QVERIFY(qr->modulePixels() * modules <= 248);

    // Decode what the dialog draws.
    dialog.show();
    QCOMPARE(decodeWidget(qr), card);
    dialog.hide();

    // The contact person changes nothing; the phone does. Twice gives the same symbol.
    UpdateCustomer(1, "杭州锦绣纺织品有限公司", "锦绣纺织", "李四", "13905710001", "wjg@jinxiu.cn");
    dialog.LoadCustomerQR(1);
    QCOMPARE(qr->text(), card);
    UpdateCustomer(1, "杭州锦绣纺织品有限公司", "锦绣纺织", "李四", "13800000000", "");
    // The dialog is loaded again after the update, since the card text is checked against the
    // stored customer.
    dialog.LoadCustomerQR(1);
    QVERIFY(qr->text() != card);
    QVERIFY(!qr->text().contains("EMAIL"));
}

void TestService::updateCheck_data() {
    QTest::addColumn<QString>("setup");  // none, down, 500, huge, endless, or json with a body
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("asks");
    // The debug log: the answer, then the two check lines; -1: the answer, then the line
    // that says its version was ignored.
    QTest::addColumn<int>("logLines");
    QTest::newRow("newer version")
        << "json" << QByteArray(R"({"result":{"version":"2.1"}})") << true << 3;
    // The feed may also send the version as a JSON number; 2.5 is then offered as "2.5".
    QTest::newRow("newer, as a number")
        << "json" << QByteArray(R"({"result":{"version":2.5}})") << true << 3;
    // Built from ProgramVersion(), so this row holds whatever the program's version is. The rows
    // around it need that version to lie above 1.9 and below 2.1.
    QTest::newRow("same version") << "json"
                                  << QByteArray(R"({"result":{"version":")" +
                                                ProgramVersion().toUtf8() + R"("}})")
                                  << false << 3;
    QTest::newRow("older version")
        << "json" << QByteArray(R"({"result":{"version":"1.9"}})") << false << 3;
    // A version that is not dotted numbers is logged and offered to nobody.
    QTest::newRow("not a version")
        << "json" << QByteArray(R"({"result":{"version":"新版"}})") << false << -1;
    // In a raw string the escape stays six plain characters, and the JSON parser makes the NUL.
    // Text cut at that NUL would read "2.1" and pass as a newer version.
    QTest::newRow("NUL inside the version")
        << "json" << QByteArray(R"({"result":{"version":"2.1\u0000; 9.9"}})") << false << -1;
    QTest::newRow("text after the numbers")
        << "json" << QByteArray(R"({"result":{"version":"2.1 beta"}})") << false << -1;
    QTest::newRow("not JSON") << "json" << QByteArray("<html>hello</html>") << false << 1;
    QTest::newRow("no result.version")
        << "json" << QByteArray(R"({"result":{"name":"x"}})") << false << 1;
    QTest::newRow("nothing configured") << "none" << QByteArray() << false << 0;
    QTest::newRow("server down") << "down" << QByteArray() << false << 0;
    QTest::newRow("HTTP 500") << "500" << QByteArray() << false << 0;
    QTest::newRow("huge answer") << "huge" << QByteArray() << false << 0;
    QTest::newRow("endless answer") << "endless" << QByteArray() << false << 0;
}

void TestService::updateCheck() {
    QFETCH(QString, setup);
    QFETCH(QByteArray, body);
    QFETCH(bool, asks);
    QFETCH(int, logLines);
    // Declared before App and so destroyed after it: the feed is there for as long as the program
    // may ask.
    FeedServer feed;
    feed.body = body;
    // "none" and "down" fall through to Json too, but their requests never reach this feed.
    feed.answer = setup == "500"       ? FeedServer::Answer::Status500
                  : setup == "huge"    ? FeedServer::Answer::Huge
                  : setup == "endless" ? FeedServer::Answer::Endless
                                       : FeedServer::Answer::Json;
    if (setup == "down") {
        // The port is taken only to learn a free number. The server is gone at the end of this
        // block, so connecting there is refused.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        qputenv("LIBCORE_UPDATE_URL",
                QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()).toUtf8());
    } else if (setup != "none") {
        qputenv("LIBCORE_UPDATE_URL", feed.url().toUtf8());
    }
    // An expected message that never comes fails the row. A count of 3 expects the answer and both
    // check lines, 1 the answer alone, and -1 the answer and the "ignored" line.
    if (logLines != 0) {
        // This text is compared literally, so its spelling must stay the same as in the program's
        // log.
        QTest::ignoreMessage(QtInfoMsg,
                             qUtf8Printable("Ping reponse data=" + QString::fromUtf8(body)));
    }
    if (logLines < 0) {
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Ping version ignored"));
    }
    if (logLines > 1) {
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^CheckNewVersion rs\\.code=[0-9]+$"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^CheckNewVersion rs\\.data="));
    }
    // Feeds that fail must do so quietly: a warning logged from here on fails the row.
    QTest::failOnWarning(QRegularExpression(".*"));
    // The feed holds its answer until the operator has worked in the window: a check run
    // on the GUI thread would block the window, the feed could not answer it, and the
    // question would never come.
    feed.hold = setup == "json";
    App app;
    if (asks) {
        app.prompter.answers = {false};
    }
    QVERIFY(app.main().isVisible());
    if (feed.hold) {
        // The wait runs the event loop, which the feed needs to accept the connection and count
        // the request.
        QTRY_COMPARE_WITH_TIMEOUT(feed.requests, 1, 5000);
    }
    app.find<QLineEdit>("edtCnameFull")->setText("甲");
    QTest::mouseClick(app.find<QPushButton>("btnCustomerSave"), Qt::LeftButton);
    QCOMPARE(app.prompter.successes, QStringList{"保存客户成功"});
    // For a held feed the check must still be running after the save, which proves that both went
    // on side by side. Other rows may have finished by now.
    QVERIFY(!app.main().pingFuture().isFinished() || !feed.hold);
    feed.release();
    // The end handler runs on the GUI thread once the worker is done.
    QTRY_VERIFY_WITH_TIMEOUT(app.main().pingAnswered(), 15000);
    QCOMPARE(app.prompter.questions.size(), asks ? 1 : 0);
    if (asks) {
        const QString version = body.contains("2.5") ? "2.5" : "2.1";
        QCOMPARE(app.prompter.questions.first(),
                 QStringLiteral("是否更新程序|程序发现新版本v%1，是否去官方网站下载升级？")
                     .arg(version));
    }
    QVERIFY(app.prompter.openedUrls.isEmpty());  // answered No (the default of the script)
    QVERIFY(app.prompter.messages.isEmpty());    // nothing else was said
}

// The other half of updateCheck(): a Yes opens the configured download page, and nothing is held
// back here.
void TestService::updateCheckYesOpensThePage() {
    FeedServer feed;
    feed.body = R"({"result":{"version":"3.0.1"}})";
    qputenv("LIBCORE_UPDATE_URL", feed.url().toUtf8());
    App app([&] {
        // The settings file lies beside the database, so its path comes from swapping the file
        // name.
        QFile ini(GetDatabasePath().replace("database", "lanting.ini"));
        // Inside a lambda a failed QVERIFY leaves only the lambda, but the failure is still
        // recorded.
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[install]\ndownload_url=https://example.org/lanting/download\n");
    });
    app.prompter.answers = {true};
    QTRY_COMPARE_WITH_TIMEOUT(app.prompter.questions.size(), 1, 15000);
    QCOMPARE(app.prompter.openedUrls, QStringList{"https://example.org/lanting/download"});
    QCOMPARE(app.main().PingResult()->LatestVersion, "3.0.1");
}

// TestService has Q_OBJECT and is declared in a .cpp, so the moc code must be included after it,
// at the end.
LANTING_TEST_MAIN(TestService)
#include "tst_service.moc"
