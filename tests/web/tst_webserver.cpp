/*
 * Drives a WebServer through real localhost sockets and checks what it serves, what it refuses and
 * what it pushes to pages. For each test, init builds a fresh PairingGate and WebServer on a port
 * the system picks and publishes a baseline state with pointsA 3 and pointsB 1; cleanup destroys
 * the server. Plain HTTP goes through exchange, which writes raw bytes and parses the status, head
 * and body by hand. Pages are QWebSocket clients from openPage or TestPage that receive JSON
 * messages typed challenge, state, refused and paired. Because the server and the clients share
 * one thread, every check waits with QTRY or qWaitFor so the event loop can move the traffic.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

#include <memory>

#include "protocol/pairingproof.h"
#include "scoreboard/web/webserver.h"
#include "tests/web/testpage.h"

namespace {

// What exchange made of one reply. status stays 0 when no connection was made or nothing arrived,
// and closed is true only when the head announced "connection: close" and the server then dropped
// the link.
struct HttpAnswer {
    int status = 0;
    QByteArray head;
    QByteArray body;
    bool closed = false;
};

// One raw request on its own connection, so a test says exactly which bytes
// reach the server: no client library tidies a hostile path first. The
// server shares this thread, so every wait lets the event loop run.
HttpAnswer exchange(quint16 port, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Waits up to 2 seconds to connect; if that fails, the empty answer has status 0, which
    // stopClosesEveryPage reads as nothing listening.
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 2000))
        return {};
    socket.write(request);
    QByteArray received;
    // Appends each chunk read so far. Until the blank line ending the head arrives, the reply is
    // complete only if the socket has dropped. "content-length:" is 15 characters, so mid(lengthAt
    // + 15) starts at the value: with "content-length: 2" and the blank line ending at 40, the
    // reply is complete once 46 bytes are in. With no length header the body counts as empty.
    const auto complete = [&] {
        received += socket.readAll();
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0)
            return socket.state() != QAbstractSocket::ConnectedState;
        const QByteArray head = received.left(end).toLower();
        const qsizetype lengthAt = head.indexOf("content-length:");
        const int length = lengthAt < 0 ? 0 : head.mid(lengthAt + 15).split('\r').first().trimmed().toInt();
        return received.size() >= end + 4 + length || socket.state() != QAbstractSocket::ConnectedState;
    };
    (void)QTest::qWaitFor(complete, 3000);
    HttpAnswer answer;
    const qsizetype end = received.indexOf("\r\n\r\n");
    answer.head = received.left(end);
    // With no blank line there is no body at all.
    answer.body = end < 0 ? QByteArray() : received.mid(end + 4);
    // "HTTP/1.1 " is nine bytes, so bytes 9 to 11 hold the code: "HTTP/1.1 404 Not Found" gives
    // 404, and an empty reply gives 0.
    answer.status = received.mid(9, 3).toInt();
    // Only a refusal promises to close; a served page may keep the link.
    if (answer.head.toLower().contains("connection: close"))
        answer.closed = QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 1000);
    return answer;
}

// The path goes in verbatim, with percent escapes, backslashes and dots untouched, and the request
// asks the server to close afterwards.
QByteArray get(const QByteArray& path)
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

// Text that is not a JSON object yields an empty object, so every lookup on it finds nothing.
QJsonObject json(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

class TestWebServer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void servesOnlyItsOwnPaths_data();
    void servesOnlyItsOwnPaths();
    void oversizedRequestIsRefusedEarly_data();
    void oversizedRequestIsRefusedEarly();
    void stateIsPushedOnEveryChangeOnly();
    void commandsNeedPairing();
    void wrongProofsAreThrottled();
    void oversizedOrBinaryMessageClosesTheSocket();
    void fullViewersMakeRoomForANewcomer();
    void stopClosesEveryPage();

private:
    // Only starts the handshake and returns at once; callers wait for the first message before
    // they trust the socket.
    std::unique_ptr<QWebSocket> openPage(const QString& path = QStringLiteral("/ws"));

    std::unique_ptr<PairingGate> m_gate;
    std::unique_ptr<WebServer> m_server;
};

void TestWebServer::init()
{
    // The gate stays owned by the fixture, so tests set a pairing code through m_gate while the
    // server only holds the pointer.
    m_gate = std::make_unique<PairingGate>();
    m_server = std::make_unique<WebServer>();
    m_server->setPairingGate(m_gate.get());
    // Port 0 lets the system choose a free port; tests read it back through serverPort.
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    // This baseline is what /api/state returns and what a page gets as its first state push.
    m_server->publishState(R"({"pointsA":3,"pointsB":1})");
}

void TestWebServer::cleanup()
{
    // Destroys the server before the next init replaces the gate it was given.
    m_server.reset();
}

std::unique_ptr<QWebSocket> TestWebServer::openPage(const QString& path)
{
    auto socket = std::make_unique<QWebSocket>();
    socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path)));
    return socket;
}

void TestWebServer::servesOnlyItsOwnPaths_data()
{
    // Each row gives raw request bytes, the expected status and a substring the body must hold; an
    // empty substring matches any body.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bodyHolds");

    QTest::newRow("remote") << get("/") << 200 << QByteArray("remote.js");
    QTest::newRow("remote with a query") << get("/?from=qr") << 200 << QByteArray("remote.js");
    QTest::newRow("live") << get("/live") << 200 << QByteArray("live-pointsA");
    QTest::newRow("overlay") << get("/overlay") << 200 << QByteArray("class=\"bug\"");
    QTest::newRow("script") << get("/sha256.js") << 200 << QByteArray("hmac");
    QTest::newRow("state") << get("/api/state") << 200 << QByteArray(R"({"pointsA":3,"pointsB":1})");
    QTest::newRow("match, no records") << get("/api/match") << 200 << QByteArray(R"({"events":[]})");
    QTest::newRow("matches, no records") << get("/api/matches") << 200 << QByteArray("[]");
    QTest::newRow("matches, a file name") << get("/api/matches/x.jsonl") << 404 << QByteArray();
    // HEAD must succeed like GET; the empty bodyHolds matches whatever body comes back.
    QTest::newRow("head of a page") << QByteArray("HEAD /live HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n") << 200
                                    << QByteArray();

    // Every row from here must be refused. Resource names, traversals in raw or percent-encoded
    // form, a backslash, a trailing slash and an encoded NUL give 404; oversized paths give 414,
    // and POST gives 405.
    QTest::newRow("resource name") << get("/remote.html") << 404 << QByteArray();
    QTest::newRow("resource path") << get("/web/remote.html") << 404 << QByteArray();
    QTest::newRow("qt resource") << get("/:/web/remote.html") << 404 << QByteArray();
    QTest::newRow("dot-dot") << get("/../../etc/passwd") << 404 << QByteArray();
    QTest::newRow("dot-dot to a page") << get("/api/../live") << 404 << QByteArray();
    QTest::newRow("encoded dots") << get("/%2e%2e/%2e%2e/etc/passwd") << 404 << QByteArray();
    QTest::newRow("encoded slash") << get("/api%2Fstate") << 404 << QByteArray();
    QTest::newRow("encoded slash before dots") << get("/..%2F..%2Fetc%2Fpasswd") << 404 << QByteArray();
    QTest::newRow("backslash") << get("/..\\..\\etc\\passwd") << 404 << QByteArray();
    QTest::newRow("trailing slash") << get("/live/") << 404 << QByteArray();
    QTest::newRow("nul byte") << get("/live%00.css") << 404 << QByteArray();
    QTest::newRow("long path") << get("/" + QByteArray(2000, 'a')) << 414 << QByteArray();
    // 400 repeats of "/.." make a 1200-byte path, and it must still get 414 rather than 404, so
    // length is judged before the path is matched.
    QTest::newRow("long dot-dot path") << get(QByteArray("/..").repeated(400)) << 414 << QByteArray();
    QTest::newRow("post") << QByteArray(
        "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi")
                          << 405 << QByteArray();
}

void TestWebServer::servesOnlyItsOwnPaths()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QByteArray, bodyHolds);
    const HttpAnswer answer = exchange(m_server->serverPort(), request);
    QCOMPARE(answer.status, status);
    QVERIFY2(answer.body.contains(bodyHolds), answer.body.left(200).constData());
    // A refusal body must not carry a page's HTML or text from a system password file.
    if (status != 200)
        QVERIFY(!answer.body.contains("<html") && !answer.body.contains("root:"));
}

void TestWebServer::oversizedRequestIsRefusedEarly_data()
{
    QTest::addColumn<QByteArray>("request");
    // A 40000-byte header and a 200000-byte body both must get 413 and a closed link.
    QTest::newRow("huge header") << "GET / HTTP/1.1\r\nHost: x\r\nX-Fill: " + QByteArray(40000, 'x') + "\r\n\r\n";
    QTest::newRow("huge body") << "POST /api/state HTTP/1.1\r\nHost: x\r\nContent-Length: 200000\r\n\r\n"
            + QByteArray(200000, 'y');
}

// The cap holds before the request is complete: a body that never ends is
// not kept in memory waiting for its end.
void TestWebServer::oversizedRequestIsRefusedEarly()
{
    QFETCH(QByteArray, request);
    const HttpAnswer answer = exchange(m_server->serverPort(), request);
    QCOMPARE(answer.status, 413);
    // This shows the server both announced Connection: close and carried it out.
    QVERIFY(answer.closed);
    // The server goes on serving.
    QCOMPARE(exchange(m_server->serverPort(), get("/live")).status, 200);
}

void TestWebServer::stateIsPushedOnEveryChangeOnly()
{
    auto page = openPage();
    QList<QJsonObject> states;
    connect(page.get(), &QWebSocket::textMessageReceived, this, [&](const QString& text) {
        if (json(text).value("type").toString() == QLatin1String("state"))
            states << json(text).value("state").toObject();
    });
    // The first push comes unasked on connect and carries the baseline from init.
    QTRY_COMPARE(states.size(), 1);
    QCOMPARE(states.at(0).value("pointsA").toInt(), 3);

    m_server->publishState(R"({"pointsA":4,"pointsB":1})");
    QTRY_COMPARE(states.size(), 2);
    QCOMPARE(states.at(1).value("pointsA").toInt(), 4);

    // The same JSON published again must not be pushed: after 100 ms the count is still 2, yet
    // /api/state still answers the latest state.
    m_server->publishState(R"({"pointsA":4,"pointsB":1})");
    QTest::qWait(100);
    QCOMPARE(states.size(), 2);
    QCOMPARE(exchange(m_server->serverPort(), get("/api/state")).body, QByteArray(R"({"pointsA":4,"pointsB":1})"));
}

// The page proves the code as a remote control does; the board never sees
// the code, and only a proven page's commands come through.
void TestWebServer::commandsNeedPairing()
{
    m_gate->setPairingCode("314159");
    QSignalSpy commands(m_server.get(), &WebServer::commandRequested);
    auto page = openPage();
    QStringList received;
    connect(page.get(), &QWebSocket::textMessageReceived, this, [&](const QString& text) { received << text; });
    // Searches newest first and returns an empty object when no message of that type has arrived
    // yet.
    const auto lastOfType = [&](const QString& type) {
        for (auto it = received.crbegin(); it != received.crend(); ++it) {
            if (json(*it).value("type").toString() == type)
                return json(*it);
        }
        return QJsonObject();
    };
    // Decodes the hex challenge from the latest challenge message, computes the proof for the code
    // with "HVT", and hex-encodes the result for the proof message.
    const auto proofFor = [&](const QByteArray& code) {
        const QByteArray challenge
            = QByteArray::fromHex(lastOfType("challenge").value("challenge").toString().toLatin1());
        return QString::fromLatin1(pairingProof(code, challenge, "HVT").toHex());
    };
    QTRY_VERIFY(!lastOfType("challenge").isEmpty());
    QCOMPARE(lastOfType("challenge").value("app").toString(), QStringLiteral("HVT"));

    // A command before pairing; the spy later has exactly one entry, with id 3, so this one never
    // reached commandRequested.
    page->sendTextMessage(R"({"type":"command","id":1})");
    // Counting messages first lets the test wait for both the refusal and the fresh challenge that
    // follows it.
    const int before = int(received.size());
    page->sendTextMessage(QStringLiteral(R"({"type":"proof","proof":"%1"})").arg(proofFor("271828")));
    QTRY_COMPARE(lastOfType("refused").value("reason").toString(), QStringLiteral("wrong-code"));
    // A fresh challenge follows the refusal; the old proof is worth nothing.
    QTRY_VERIFY(received.size() >= before + 2);
    // Sent after a refusal and still unpaired, this command must also be dropped.
    page->sendTextMessage(R"({"type":"command","id":1})");

    page->sendTextMessage(QStringLiteral(R"({"type":"proof","proof":"%1"})").arg(proofFor("314159")));
    QTRY_VERIFY(!lastOfType("paired").isEmpty());
    page->sendTextMessage(R"({"type":"command","id":3})");
    QTRY_COMPARE(commands.count(), 1);
    // The first argument of commandRequested is the command's id.
    QCOMPARE(commands.at(0).at(0).toInt(), 3);
}

// Five wrong proofs from one address lock it out: the right code is then
// refused too, as for the remote controls.
void TestWebServer::wrongProofsAreThrottled()
{
    m_gate->setPairingCode("314159");
    auto page = openPage();
    QStringList received;
    connect(page.get(), &QWebSocket::textMessageReceived, this, [&](const QString& text) { received << text; });
    QTRY_VERIFY(!received.isEmpty());
    for (int i = 0; i < 5; ++i)
        page->sendTextMessage(R"({"type":"proof","proof":"00"})");
    // filter matches substrings of the raw message text, so each refusal counts once.
    QTRY_COMPARE(received.filter(QStringLiteral("wrong-code")).size(), 5);
    // Waits until the last message is a challenge so the proof below answers the newest one.
    QTRY_VERIFY(received.last().contains(QStringLiteral("challenge")));
    const QByteArray challenge = QByteArray::fromHex(json(received.last()).value("challenge").toString().toLatin1());
    page->sendTextMessage(QStringLiteral(R"({"type":"proof","proof":"%1"})")
                              .arg(QString::fromLatin1(pairingProof("314159", challenge, "").toHex())));
    // The sixth attempt is answered with "throttled" rather than being checked, and no page is
    // ever paired.
    QTRY_COMPARE(received.filter(QStringLiteral("throttled")).size(), 1);
    QVERIFY(received.filter(QStringLiteral("paired")).isEmpty());
}

void TestWebServer::oversizedOrBinaryMessageClosesTheSocket()
{
    // First pass sends a text one byte over MaxSocketMessageBytes, second pass a one-byte binary
    // frame; each pass opens a new page and waits for its first message so the socket is open
    // before the offending send.
    for (const bool binary : {false, true}) {
        auto page = openPage();
        QSignalSpy received(page.get(), &QWebSocket::textMessageReceived);
        QVERIFY(received.wait(2000));
        QSignalSpy closed(page.get(), &QWebSocket::disconnected);
        if (binary)
            page->sendBinaryMessage("x");
        else
            page->sendTextMessage(QString(int(WebServer::MaxSocketMessageBytes) + 1, QLatin1Char('x')));
        QVERIFY(closed.wait(2000));
    }
    // Once both sockets have closed, the server must count no viewers, so dropped sockets leave
    // the count.
    QTRY_COMPARE(m_server->viewerCount(), 0);
}

// Viewing needs no code, so strangers' pages can fill every place; the umpire's
// phone coming back must still get in. The oldest page that has not paired
// gives way and is told why; paired pages never do, and only when every place
// is a paired page's is the newcomer refused.
void TestWebServer::fullViewersMakeRoomForANewcomer()
{
    m_gate->setPairingCode("314159");
    // Three places: the paired phone plus first and second, which only wait for a challenge and
    // stay unpaired.
    m_server->setMaxViewers(3);
    const quint16 port = m_server->serverPort();
    TestPage phone(port);
    QVERIFY(phone.pair("314159"));
    TestPage first(port);
    QVERIFY(first.waitFor("challenge"));
    TestPage second(port);
    QVERIFY(second.waitFor("challenge"));

    // The fourth page forces room to be made: first, the oldest unpaired page, is closed with
    // reason "full", and the count stays at 3.
    TestPage newcomer(port);
    QVERIFY(newcomer.waitFor("challenge"));
    QVERIFY(first.waitForClose());
    QCOMPARE(first.last("refused").value("reason").toString(), QStringLiteral("full"));
    QCOMPARE(m_server->viewerCount(), 3);
    QVERIFY(!phone.isClosed() && !second.isClosed() && !newcomer.isClosed());

    // Once all three places are paired, no page can give way.
    QVERIFY(second.pair("314159"));
    QVERIFY(newcomer.pair("314159"));
    TestPage late(port);
    // The late page is refused with a text naming the limit of 3 and never gets a challenge.
    QVERIFY(late.waitForClose());
    QCOMPARE(late.last("refused").value("reason").toString(), QStringLiteral("full"));
    QVERIFY(late.last("refused").value("text").toString().contains(QStringLiteral("3")));
    QVERIFY(late.last("challenge").isEmpty());
    QCOMPARE(m_server->pairedViewerCount(), 3);
    QVERIFY(!phone.isClosed() && !second.isClosed() && !newcomer.isClosed());
}

void TestWebServer::stopClosesEveryPage()
{
    auto page = openPage();
    QSignalSpy received(page.get(), &QWebSocket::textMessageReceived);
    QVERIFY(received.wait(2000));
    QSignalSpy closed(page.get(), &QWebSocket::disconnected);
    const quint16 port = m_server->serverPort();
    // stop must stop listening and close the open page.
    m_server->stop();
    QVERIFY(!m_server->isListening());
    QVERIFY(closed.wait(2000));
    // Status 0 means the connection itself failed, since nothing listens on the port.
    QCOMPARE(exchange(port, get("/")).status, 0);
    // And it starts again on the same port.
    QVERIFY(m_server->listen(QHostAddress::LocalHost, port));
    QCOMPARE(exchange(port, get("/")).status, 200);
}

// Builds main on a QCoreApplication; the moc include is needed because the Q_OBJECT class lives in
// this .cpp.
QTEST_GUILESS_MAIN(TestWebServer)
#include "tst_webserver.moc"
