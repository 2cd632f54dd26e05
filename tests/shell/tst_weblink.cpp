#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QtTest>

#include "protocol/messageids.h"
#include "protocol/pairingproof.h"
#include "scoreboard/display/boardlabel.h"
#include "scoreboard/display/qrcodepanel.h"
#include "scoreboard/remote_server/remoteserver.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "scoreboard/web/webserver.h"
#include "tests/support/boardelements.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/programfolder.h"

namespace {

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

const QByteArray Code = "246810";

// The body of one GET, read until the server closes the connection.
QByteArray httpGet(quint16 port, const char* path)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000))
        return {};
    socket.write(QByteArray("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray received;
    (void)QTest::qWaitFor(
        [&] {
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        3000);
    received += socket.readAll();
    return received.mid(received.indexOf("\r\n\r\n") + 4);
}

QJsonObject json(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A page as the phone's browser would open it: the socket, and what came.
struct Page {
    explicit Page(quint16 port)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            const QJsonObject message = json(text);
            const QString type = message.value("type").toString();
            if (type == QLatin1String("state"))
                states << message.value("state").toObject();
            else if (type == QLatin1String("challenge"))
                challenge = QByteArray::fromHex(message.value("challenge").toString().toLatin1());
            else
                others << type + QLatin1Char(' ') + message.value("reason").toString();
        });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
    }
    bool prove(const QByteArray& code)
    {
        if (!QTest::qWaitFor([this] { return !challenge.isEmpty(); }, 3000))
            return false;
        const QByteArray proof = pairingProof(code, challenge, RemoteAppName);
        challenge.clear();
        socket.sendTextMessage(
            QStringLiteral(R"({"type":"proof","proof":"%1"})").arg(QString::fromLatin1(proof.toHex())));
        return true;
    }
    void send(RemoteCommandId id)
    {
        socket.sendTextMessage(QStringLiteral(R"({"type":"command","id":%1})").arg(wireId(id)));
    }

    QWebSocket socket;
    QByteArray challenge;
    QList<QJsonObject> states;
    QStringList others;
};

struct Court {
    explicit Court(bool withWeb = true)
        : remotePort(freePort())
        , webPort(freePort())
        , platform(QSize(1366, 768), folder.dir.path())
    {
        QByteArray ini = "[SYS]\nname1=张伟\nname2=李娜\n[SYSTEM]\nIP=127.0.0.001\nPairingCode=246810\n";
        if (withWeb)
            ini += "WebPort=" + QByteArray::number(webPort) + "\n";
        folder.writeIni(ini);
        window = std::make_unique<ScoreboardWindow>(platform, nullptr, remotePort);
        board = std::make_unique<BoardElements>(window.get());
    }

    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    QAction* menuEntry(const char* name) const
    {
        return window->contextMenu()->findChild<QAction*>(QString::fromLatin1(name));
    }
    QrCodePanel* qrCode() const { return window->findChild<QrCodePanel*>(QStringLiteral("pnl_qrcode")); }

    quint16 remotePort;
    quint16 webPort;
    TestProgramFolder folder;
    FakePlatform platform;
    std::unique_ptr<ScoreboardWindow> window;
    std::unique_ptr<BoardElements> board;
};

} // namespace

class TestWebLink : public QObject {
    Q_OBJECT

private slots:
    void pagesFollowTheNetworkCommand();
    void pairedPageScoresAndEveryPageSeesIt();
    void umpireCommandsReachTheStateAndTheRecords();
    void stoppingAsksOnlyWhenAPhoneIsPaired();
    void wrongWebProofsLockOutTheRemoteControlsToo();
    void qrCodeShowsTheRemotesAddressForThirtySeconds();
    void qrCodeWithoutPagesSaysWhy();
};

void TestWebLink::pagesFollowTheNetworkCommand()
{
    Court court;
    QVERIFY(!court.window->webServer()->isListening());
    court.action("Action_net")->trigger();
    QVERIFY(court.window->remoteServer()->isListening());
    QVERIFY(court.window->webServer()->isListening());
    QCOMPARE(court.window->webServer()->serverPort(), court.webPort);
    court.action("Action_net")->trigger();
    QVERIFY(!court.window->webServer()->isListening());

    Court noKey(false);
    noKey.action("Action_net")->trigger();
    QVERIFY(noKey.window->remoteServer()->isListening());
    QVERIFY(!noKey.window->webServer()->isListening());
}

// The phone's tap runs the board's own command: the label shows the point,
// and a point from the keyboard reaches a spectator's page.
void TestWebLink::pairedPageScoresAndEveryPageSeesIt()
{
    Court court;
    court.action("Action_net")->trigger();
    Page phone(court.webPort);
    Page spectator(court.webPort);
    QTRY_VERIFY(!spectator.states.isEmpty());
    QCOMPARE(spectator.states.last().value("nameA").toString(), QStringLiteral("张伟"));

    phone.send(RemoteCommandId::PointA);
    QTest::qWait(100);
    QCOMPARE(court.board->S1->text(), QStringLiteral("0"));

    QVERIFY(phone.prove(Code));
    QTRY_COMPARE(phone.others, QStringList{QStringLiteral("paired ")});
    phone.send(RemoteCommandId::PointA);
    QTRY_COMPARE(court.board->S1->text(), QStringLiteral("1"));
    QTRY_COMPARE(spectator.states.last().value("pointsA").toInt(), 1);

    court.action("Act_B_inc")->trigger();
    QTRY_COMPARE(spectator.states.last().value("pointsB").toInt(), 1);
    QCOMPARE(spectator.states.last().value("serve").toString(), QStringLiteral("B"));
    QVERIFY(spectator.others.isEmpty());
}

// The phone's umpire commands run on the board, every page sees their
// outcome in the state, and the pages' record of the match is the board's
// own journal.
void TestWebLink::umpireCommandsReachTheStateAndTheRecords()
{
    Court court;
    court.action("Action_net")->trigger();
    Page phone(court.webPort);
    QVERIFY(phone.prove(Code));
    QTRY_COMPARE(phone.others, QStringList{QStringLiteral("paired ")});
    phone.send(RemoteCommandId::PointA);
    QTRY_COMPARE(court.board->S1->text(), QStringLiteral("1"));
    phone.send(RemoteCommandId::PointB);
    QTRY_COMPARE(court.board->S2->text(), QStringLiteral("1"));
    phone.send(RemoteCommandId::Undo);
    QTRY_COMPARE(court.board->S2->text(), QStringLiteral("0"));
    phone.send(RemoteCommandId::YellowCardB);
    phone.send(RemoteCommandId::Suspend);
    QTRY_VERIFY(phone.states.last().value("suspended").toBool());
    QCOMPARE(phone.states.last().value("yellowB").toInt(), 1);
    QVERIFY(phone.states.last().value("canUndo").toBool());
    QCOMPARE(phone.states.last().value("winner").toString(), QString());
    phone.send(RemoteCommandId::RetiredB);
    QTRY_COMPARE(phone.states.last().value("ending").toString(), QStringLiteral("retired"));
    const QJsonObject ended = phone.states.last();
    QCOMPARE(ended.value("endedBy").toString(), QStringLiteral("B"));
    QCOMPARE(ended.value("winner").toString(), QStringLiteral("A"));
    QVERIFY(ended.value("matchOver").toBool());
    QVERIFY(!ended.value("suspended").toBool());
    QCOMPARE(ended.value("suspendedFor").toInt(), 0);

    QStringList types;
    const QJsonObject match = QJsonDocument::fromJson(httpGet(court.webPort, WebServer::MatchPath)).object();
    for (const QJsonValue& event : match.value("events").toArray())
        types << event[QLatin1String("type")].toString();
    QCOMPARE(types, (QStringList{"match", "point", "point", "undo", "card", "suspend", "end"}));

    const QJsonArray matches = QJsonDocument::fromJson(httpGet(court.webPort, WebServer::MatchesPath)).array();
    QCOMPARE(matches.size(), 1);
    const QJsonObject line = matches.first().toObject();
    QCOMPARE(line.value("ending").toString(), QStringLiteral("retired"));
    QCOMPARE(line.value("winner").toString(), QStringLiteral("A"));
    QCOMPARE(line.value("nameB").toString(), QStringLiteral("李娜"));
    QCOMPARE(line.value("games").toArray(), (QJsonArray{QStringLiteral("1-0")}));
}

// A paired phone is an umpire's remote: stopping the server cuts it off, so
// the board asks first; a spectator's page is no reason to ask.
void TestWebLink::stoppingAsksOnlyWhenAPhoneIsPaired()
{
    Court court;
    court.action("Action_net")->trigger();
    Page spectator(court.webPort);
    QTRY_VERIFY(!spectator.states.isEmpty());
    court.action("Action_net")->trigger();
    QVERIFY(court.platform.questions.isEmpty());
    QVERIFY(!court.window->webServer()->isListening());

    court.action("Action_net")->trigger();
    Page phone(court.webPort);
    QVERIFY(phone.prove(Code));
    QTRY_COMPARE(phone.others, QStringList{QStringLiteral("paired ")});
    court.platform.answerYes = false;
    court.action("Action_net")->trigger();
    QCOMPARE(court.platform.questions, QStringList{QStringLiteral("Confirm|当前有用户连接，确认停止吗？")});
    QVERIFY(court.window->webServer()->isListening());
}

void TestWebLink::wrongWebProofsLockOutTheRemoteControlsToo()
{
    Court court;
    court.action("Action_net")->trigger();
    Page guesser(court.webPort);
    for (int i = 0; i < 5; ++i) {
        QVERIFY(guesser.prove("000000"));
        QTRY_COMPARE(guesser.others.size(), i + 1);
    }
    QVERIFY(!court.window->pairingGate()->throttle().mayCheck(QStringLiteral("127.0.0.1")));
    QVERIFY(guesser.prove(Code));
    QTRY_COMPARE(guesser.others.last(), QStringLiteral("refused throttled"));
}

void TestWebLink::qrCodeShowsTheRemotesAddressForThirtySeconds()
{
    Court court;
    court.action("Action_net")->trigger();
    court.menuEntry("N_webqr")->trigger();
    QrCodePanel* panel = court.qrCode();
    QVERIFY(panel->isVisible() || !panel->isHidden());
    QCOMPARE(panel->text(), QStringLiteral("http://127.0.0.1:%1/").arg(court.webPort));
    QVERIFY(!panel->text().contains(QString::fromLatin1(Code)));
    QVERIFY(panel->modules() >= 21);
    // The three finder patterns: a QR code the camera will recognise.
    QVERIFY(panel->isDark(0, 0) && panel->isDark(panel->modules() - 1, 0) && panel->isDark(0, panel->modules() - 1));

    auto* timer = court.window->findChild<QTimer*>(QStringLiteral("QrCodeTimer"));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 30 * 1000);
    QMetaObject::invokeMethod(timer, "timeout");
    QVERIFY(panel->isHidden());

    court.menuEntry("N_webqr")->trigger();
    QVERIFY(!panel->isHidden());
    court.action("Action_net")->trigger();
    QVERIFY(panel->isHidden());
}

void TestWebLink::qrCodeWithoutPagesSaysWhy()
{
    Court court(false);
    court.action("Action_net")->trigger();
    court.menuEntry("N_webqr")->trigger();
    QVERIFY(court.qrCode()->isHidden());
    QCOMPARE(court.platform.messages.size(), 1);
    QVERIFY(court.platform.messages.last().text.contains(QStringLiteral("WebPort")));
}

QTEST_MAIN(TestWebLink)
#include "tst_weblink.moc"
