#include "protocol/boardstate.h"
#include "protocol/messageids.h"
#include "protocol/pairingproof.h"
#include "remote/boardlink.h"
#include "scoreboard/remote_server/remoteserver.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace {

const QByteArray Code = "246810";

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // free again when probe goes
}

// The board's own server on a port of its own, which it keeps across a restart.
struct Board {
    Board()
        : server(freePort())
    {
        server.pairingGate().setPairingCode(Code);
        server.setLivenessTickMs(20);
        listening = server.listen(QHostAddress::LocalHost);
    }
    quint16 port() const { return server.serverPort(); }

    RemoteServer server;
    bool listening = false;
};

} // namespace

class TestBoardLink : public QObject {
    Q_OBJECT

private slots:
    void pairsByCodeThenByKeyAcrossARestart();
    void refusalsForgetWhatFailed_data();
    void refusalsForgetWhatFailed();
};

// The code is asked for when the board wants a proof, the key the board gives
// is kept, and after the board restarts (with another code by then) the link
// finds it again by itself and logs in with the key alone.
void TestBoardLink::pairsByCodeThenByKeyAcrossARestart()
{
    Board board;
    QVERIFY(board.listening);
    BoardLink link;
    link.setLivenessTickMs(20);
    int asked = 0;
    connect(&link, &BoardLink::pairingCodeNeeded, &link, [&] {
        ++asked;
        link.setPairingCode(Code);
    });
    QSignalSpy keys(&link, &BoardLink::deviceKeyReceived);
    QSignalSpy paired(&link, &BoardLink::paired);
    QSignalSpy refused(&link, &BoardLink::refused);

    link.connectToBoard(QHostAddress::LocalHost, board.port());
    QTRY_VERIFY(link.isPaired());
    QCOMPARE(asked, 1);
    QCOMPARE(keys.size(), 1);
    QVERIFY(link.hasDevice());
    QCOMPARE(link.deviceId(), keys[0][0].toByteArray());
    QCOMPARE(link.deviceKey(), keys[0][1].toByteArray());
    QCOMPARE(board.server.pairingGate().deviceKeys().keyOf(link.deviceId()), std::optional<QByteArray>(link.deviceKey()));

    // What the board reports is held, and commands reach it.
    BoardState s;
    s.pointsA = 7;
    s.nameB = "B";
    board.server.sendToProven(wireId(ScoreboardNoticeId::State), encodeBoardState(s));
    board.server.sendToProven(wireId(ScoreboardNoticeId::SideBLeft), {});
    QTRY_COMPARE(link.boardState().pointsA, 7);
    QTRY_VERIFY(!link.sideALeft());
    QSignalSpy commands(&board.server, &RemoteServer::messageReceived);
    QVERIFY(link.send(RemoteCommandId::PointB));
    QTRY_COMPARE(commands.size(), 1);
    QCOMPARE(commands[0][1].toInt(), wireId(RemoteCommandId::PointB));

    board.server.pairingGate().setPairingCode("135790");
    board.server.stop();
    QTRY_VERIFY(!link.isConnected());
    QVERIFY(link.isReconnecting());
    QVERIFY(!link.send(RemoteCommandId::PointB));
    QVERIFY(board.server.listen(QHostAddress::LocalHost));
    // The first retry comes a second after the drop.
    QTRY_VERIFY_WITH_TIMEOUT(link.isPaired(), 5000);
    QCOMPARE(paired.size(), 2);
    QCOMPARE(keys.size(), 1);
    QCOMPARE(asked, 1);
    QVERIFY(refused.isEmpty());
}

void TestBoardLink::refusalsForgetWhatFailed_data()
{
    QTest::addColumn<bool>("byDevice"); // else by a wrong code
    QTest::addColumn<int>("reason");
    QTest::newRow("wrong code") << false << int(LoginRefusal::WrongCode);
    QTest::newRow("unknown device") << true << int(LoginRefusal::UnknownDevice);
}

void TestBoardLink::refusalsForgetWhatFailed()
{
    QFETCH(bool, byDevice);
    QFETCH(int, reason);
    Board board;
    QVERIFY(board.listening);
    BoardLink link;
    if (byDevice)
        link.setDevice(makeRandomBytes(DeviceIdSize), makeRandomBytes(DeviceKeySize));
    else
        link.setPairingCode("111111");
    QSignalSpy refused(&link, &BoardLink::refused);

    link.connectToBoard(QHostAddress::LocalHost, board.port());
    QTRY_COMPARE(refused.size(), 1);
    QCOMPARE(int(refused[0][0].value<LoginRefusal>()), reason);
    QVERIFY(!link.isPaired());
    QVERIFY(!link.isReconnecting());
    QVERIFY(!link.hasDevice());
    QVERIFY(link.pairingCode().isEmpty());

    // The owner brings the right code; the same address is tried again.
    link.setPairingCode(Code);
    link.retry();
    QTRY_VERIFY(link.isPaired());
    QVERIFY(link.hasDevice());
}

QTEST_GUILESS_MAIN(TestBoardLink)
#include "tst_boardlink.moc"
