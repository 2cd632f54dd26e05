#include "protocol/messagechannel.h"
#include "protocol/messageids.h"
#include "scoreboard/remote_server/bindaddress.h"
#include "scoreboard/remote_server/remoteserver.h"
#include "tests/remote_server/boardstandin.h"
#include "tests/remote_server/peer.h"

#include <QTcpServer>
#include <QtTest>

#include <vector>

#include <memory>

namespace {

const QList<QPair<qint32, QByteArray>> Greeting{{1, ZhangSanUtf8}, {2, LiSiGbk}};

} // namespace

class TestRemoteServer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void greetsEachClientFirstAndKeepsThemApart();
    void proofDecidesWhoIsHeard_data();
    void proofDecidesWhoIsHeard();
    void wrongProofsLockTheAddressOut();
    void unprovenConnectionsAreClosedInTime();
    void connectionsHaveACeiling();
    void silentPeerIsDropped();
    void stateGoesToProvenClientsOnly();
    void stopClosesEveryClient();
    void listenFailsOnTakenPort();
    void bindRule_data();
    void bindRule();
    void localHostAddressMeansAllInterfaces();

private:
    std::unique_ptr<BoardStandIn> m_board;
};

void TestRemoteServer::init()
{
    m_board = std::make_unique<BoardStandIn>();
    QVERIFY(m_board->start());
}

void TestRemoteServer::cleanup()
{
    m_board.reset();
}

void TestRemoteServer::greetsEachClientFirstAndKeepsThemApart()
{
    Peer first(m_board->port());
    Peer second(m_board->port());
    // Names arrive before, and without, any login.
    QTRY_COMPARE(first.notices, Greeting);
    QTRY_COMPARE(second.notices, Greeting);
    QCOMPARE(m_board->server.clientCount(), 2);
    QCOMPARE(m_board->connected.size(), 2);
    QVERIFY(m_board->connected[0] != m_board->connected[1]);

    QVERIFY(first.login());
    QVERIFY(second.login());
    QVERIFY(first.channel->send(wireId(RemoteCommandId::PointA)));
    QVERIFY(second.channel->send(wireId(RemoteCommandId::PointB), "any text"));
    QTRY_COMPARE(m_board->heard.size(), 2);

    ClientId firstId = 0;
    ClientId secondId = 0;
    for (const Heard& h : m_board->heard) {
        (h.id == 1 ? firstId : secondId) = h.client;
        QCOMPARE(h.text, h.id == 1 ? QByteArray() : QByteArray("any text"));
    }
    QVERIFY(firstId && secondId && firstId != secondId);
    QVERIFY(m_board->server.isVerified(firstId));

    // A send goes to that client alone.
    m_board->server.send(secondId, 3, "to second");
    m_board->server.send(firstId, 4, "to first");
    QTRY_COMPARE(first.notices.size(), 3);
    QTRY_COMPARE(second.notices.size(), 3);
    QCOMPARE(first.notices.last(), qMakePair(4, QByteArray("to first")));
    QCOMPARE(second.notices.last(), qMakePair(3, QByteArray("to second")));

    // One leaving does not disturb the other.
    first.channel->socket()->disconnectFromHost();
    QTRY_COMPARE(m_board->disconnected, QList<ClientId>{firstId});
    QCOMPARE(m_board->server.clientCount(), 1);
    m_board->server.send(firstId, 1, "gone"); // dropped without complaint
    QVERIFY(second.channel->send(wireId(RemoteCommandId::NextGame)));
    QTRY_COMPARE(m_board->heard.size(), 3);
    QCOMPARE(m_board->heard.last().client, secondId);
}

void TestRemoteServer::proofDecidesWhoIsHeard_data()
{
    QTest::addColumn<QByteArray>("expectedName");
    QTest::addColumn<QByteArray>("code"); // empty: no login at all
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("refusal"); // 0: accepted

    const QByteArray hvt(RemoteAppName);
    const int wrongCode = int(LoginRefusal::WrongCode);
    const int wrongName = int(LoginRefusal::WrongAppName);
    QTest::newRow("the right code") << hvt << TestPairingCode << hvt << 0;
    QTest::newRow("no login at all") << hvt << QByteArray() << hvt << -1;
    QTest::newRow("last digit off") << hvt << QByteArray("246811") << hvt << wrongCode;
    QTest::newRow("code with a blank") << hvt << QByteArray("246810 ") << hvt << wrongCode;
    QTest::newRow("empty code") << hvt << QByteArray("") << hvt << -1;
    QTest::newRow("right code, name in lower case") << hvt << TestPairingCode << QByteArray("hvt") << wrongName;
    QTest::newRow("right code, empty name") << hvt << TestPairingCode << QByteArray() << wrongName;
    QTest::newRow("configured name accepted") << QByteArray("COURT2") << TestPairingCode << QByteArray("COURT2") << 0;
    QTest::newRow("configured name, remote's default refused")
        << QByteArray("COURT2") << TestPairingCode << hvt << wrongName;
}

// One try per connection: a refused remote is told why and closed; the
// commands it sent behind its proof are never run.
void TestRemoteServer::proofDecidesWhoIsHeard()
{
    QFETCH(QByteArray, expectedName);
    QFETCH(QByteArray, code);
    QFETCH(QByteArray, name);
    QFETCH(int, refusal);

    m_board->server.pairingGate().setAppName(expectedName);
    m_board->server.setProofDeadlineMs(500);
    QSignalSpy checks(&m_board->server, &RemoteServer::clientLoginChecked);
    Peer peer(m_board->port());
    QTRY_COMPARE(peer.notices, Greeting);

    if (refusal >= 0)
        QVERIFY(peer.login(code, name));
    for (qint32 id = wireId(RemoteCommandId::PointA); id <= wireId(RemoteCommandId::EndBreak); ++id)
        QVERIFY(peer.channel->send(id, "t"));
    if (refusal == 0) {
        QTRY_COMPARE(m_board->commands().size(), 9);
        QCOMPARE(peer.refusals, QList<int>{0});
        QVERIFY(peer.isUp());
        QCOMPARE(m_board->server.provenClientCount(), 1);
        return;
    }
    QTRY_VERIFY(peer.gone);
    QCOMPARE(peer.refusals, refusal > 0 ? QList<int>{refusal} : QList<int>{});
    QCOMPARE(checks.size(), refusal > 0 ? 1 : 0);
    QVERIFY(m_board->commands().isEmpty());
    QCOMPARE(m_board->server.clientCount(), 0);
}

// A proof made for another connection's challenge is worthless, and after
// five wrong proofs even the right code is refused for a minute.
void TestRemoteServer::wrongProofsLockTheAddressOut()
{
    qint64 now = 1'000'000;
    m_board->server.pairingGate().setClock([&now] { return now; });
    const auto tryCode = [this](const QByteArray& code) {
        Peer peer(m_board->port());
        if (!peer.login(code))
            return -1;
        if (!QTest::qWaitFor([&peer] { return !peer.refusals.isEmpty(); }, 5000))
            return -1;
        return peer.refusals.front();
    };

    Peer replay(m_board->port());
    QTRY_VERIFY(!replay.challenge.isEmpty());
    replay.challenge = makeChallenge(); // the proof is for a challenge the board never sent
    QVERIFY(replay.login());
    QTRY_COMPARE(replay.refusals, QList<int>{int(LoginRefusal::WrongCode)});

    for (int i = 0; i < 4; ++i)
        QCOMPARE(tryCode(QByteArray::number(100000 + i)), int(LoginRefusal::WrongCode));
    QCOMPARE(tryCode(TestPairingCode), int(LoginRefusal::TooManyTries));
    now += 59'000;
    QCOMPARE(tryCode(TestPairingCode), int(LoginRefusal::TooManyTries));
    now += 1'001;
    QCOMPARE(tryCode(TestPairingCode), 0);
    // The right code forgives: the count starts again.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(tryCode("000000"), int(LoginRefusal::WrongCode));
    QCOMPARE(tryCode(TestPairingCode), 0);
}

void TestRemoteServer::unprovenConnectionsAreClosedInTime()
{
    m_board->server.setProofDeadlineMs(300);
    Peer silent(m_board->port());
    Peer proven(m_board->port());
    QVERIFY(proven.login());
    QTRY_COMPARE(proven.answers, QList<bool>{true});
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY(silent.gone);
    QVERIFY(clock.elapsed() < 2000);
    QTest::qWait(400);
    QVERIFY(proven.isUp());
    QCOMPARE(m_board->server.clientCount(), 1);
}

// Strangers holding every place give way to a newcomer; proven remotes do not.
void TestRemoteServer::connectionsHaveACeiling()
{
    std::vector<std::unique_ptr<Peer>> strangers;
    for (int i = 0; i < RemoteServer::MaxConnections; ++i)
        strangers.push_back(std::make_unique<Peer>(m_board->port()));
    QTRY_COMPARE(m_board->server.clientCount(), RemoteServer::MaxConnections);

    std::vector<std::unique_ptr<Peer>> remotes;
    for (int i = 0; i < RemoteServer::MaxConnections; ++i) {
        remotes.push_back(std::make_unique<Peer>(m_board->port()));
        QVERIFY(remotes.back()->login());
        QTRY_COMPARE(remotes.back()->answers, QList<bool>{true});
        // The oldest stranger made room.
        QTRY_VERIFY(strangers[std::size_t(i)]->gone);
        QCOMPARE(m_board->server.clientCount(), RemoteServer::MaxConnections);
    }
    Peer late(m_board->port());
    QTRY_VERIFY(late.gone);
    QCOMPARE(m_board->server.provenClientCount(), RemoteServer::MaxConnections);
    QVERIFY(remotes.front()->isUp());
}

// A proven remote that stops reading and sending (a frozen program, a pulled
// cable) is dropped once its silence has lasted the dead time.
void TestRemoteServer::silentPeerIsDropped()
{
    constexpr int TickMs = 20;
    m_board->server.setLivenessTickMs(TickMs);
    Peer live(m_board->port());
    Peer frozen(m_board->port());
    live.channel->setLivenessTickMs(TickMs);
    QVERIFY(live.login() && frozen.login());
    QTRY_COMPARE(m_board->server.provenClientCount(), 2);
    const ClientId frozenId = m_board->connected.last();

    frozen.freeze();
    QElapsedTimer clock;
    clock.start();
    // The board keeps telling both the state while it waits.
    for (int i = 0; i < 50; ++i) {
        m_board->server.sendToProven(wireId(ScoreboardNoticeId::State), QByteArray(1000, 's'));
        QTest::qWait(5);
    }
    QTRY_COMPARE(m_board->disconnected, QList<ClientId>{frozenId});
    QVERIFY2(clock.elapsed() < 100 * TickMs, qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(MessageChannel::DeadAfterTicks * TickMs * 2);
    QVERIFY(live.isUp());
    QCOMPARE(m_board->server.provenClientCount(), 1);
}

void TestRemoteServer::stateGoesToProvenClientsOnly()
{
    Peer stranger(m_board->port());
    Peer remote(m_board->port());
    QVERIFY(remote.login());
    QTRY_COMPARE(remote.answers, QList<bool>{true});
    QTRY_COMPARE(stranger.notices, Greeting);
    m_board->server.sendToProven(wireId(ScoreboardNoticeId::State), "pointsA=3\n");
    QTRY_COMPARE(remote.notices.size(), 3);
    QCOMPARE(remote.notices.last(), qMakePair(wireId(ScoreboardNoticeId::State), QByteArray("pointsA=3\n")));
    QTest::qWait(50);
    QCOMPARE(stranger.notices, Greeting);
}

void TestRemoteServer::stopClosesEveryClient()
{
    Peer first(m_board->port());
    Peer second(m_board->port());
    QTRY_COMPARE(m_board->server.clientCount(), 2);
    QTRY_COMPARE(second.notices, Greeting);
    const quint16 oldPort = m_board->port();

    m_board->server.stop();
    QVERIFY(!m_board->server.isListening());
    QCOMPARE(m_board->server.clientCount(), 0);
    QCOMPARE(m_board->disconnected.size(), 2);
    QTRY_VERIFY(first.gone && second.gone);
    // Nothing is left behind of the closed connections.
    QTRY_VERIFY(m_board->server.findChildren<MessageChannel*>().isEmpty());

    Peer late(oldPort);
    QTRY_VERIFY(late.gone || late.channel->socket()->state() == QAbstractSocket::UnconnectedState);
    QCOMPARE(m_board->connected.size(), 2);

    // The network command can start it again.
    QVERIFY(m_board->start());
    Peer again(m_board->port());
    QTRY_COMPARE(again.notices, Greeting);
    QCOMPARE(m_board->server.clientCount(), 1);
}

void TestRemoteServer::listenFailsOnTakenPort()
{
    // Tests touch no address but loopback, so a refused bind is made by a
    // port that is already taken there.
    RemoteServer taken(m_board->port());
    QVERIFY(!taken.listen(QHostAddress::LocalHost));
    QVERIFY(!taken.isListening());
    QVERIFY(!taken.errorString().isEmpty());
    // The failure leaves a server that can still be started elsewhere.
    RemoteServer retry(0);
    QVERIFY(retry.listen(QHostAddress::LocalHost));
}

void TestRemoteServer::bindRule_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QHostAddress>("bind");

    const QHostAddress any(QHostAddress::Any);
    const QString local = QStringLiteral("192.168.1.20");
    QTest::newRow("empty") << QString() << local << any;
    QTest::newRow("the local address itself") << local << local << any;
    QTest::newRow("local address unresolved, empty") << QString() << QString() << any;
    QTest::newRow("a word") << QStringLiteral("scoreboard") << local << any;
    QTest::newRow("three parts") << QStringLiteral("10.0.7") << local << any;
    QTest::newRow("five parts") << QStringLiteral("10.0.0.7.1") << local << any;
    QTest::newRow("octet above 255") << QStringLiteral("192.168.1.256") << local << any;
    QTest::newRow("empty part") << QStringLiteral("10..0.7") << local << any;
    QTest::newRow("sign") << QStringLiteral("10.0.0.+7") << local << any;
    QTest::newRow("hex") << QStringLiteral("0x7f.0.0.1") << local << any;
    QTest::newRow("space around") << QStringLiteral(" 10.0.0.7") << local << any;
    QTest::newRow("IPv6") << QStringLiteral("::1") << local << any;
    QTest::newRow("another address of the LAN")
        << QStringLiteral("192.168.1.21") << local << QHostAddress(QStringLiteral("192.168.1.21"));
    QTest::newRow("loopback") << QStringLiteral("127.0.0.1") << local << QHostAddress(QHostAddress::LocalHost);
    QTest::newRow("leading zero is decimal")
        << QStringLiteral("010.000.000.007") << local << QHostAddress(QStringLiteral("10.0.0.7"));
    QTest::newRow("all zeros") << QStringLiteral("0.0.0.0") << local << QHostAddress(QHostAddress::AnyIPv4);
}

void TestRemoteServer::bindRule()
{
    QFETCH(QString, configured);
    QFETCH(QString, local);
    QFETCH(QHostAddress, bind);
    QCOMPARE(bindAddressFor(configured, local), bind);
}

void TestRemoteServer::localHostAddressMeansAllInterfaces()
{
    const QString local = localHostAddress();
    QVERIFY2(local.isEmpty() || isDottedIPv4(local), qPrintable(local));
    QCOMPARE(bindAddressFor(local), QHostAddress(QHostAddress::Any));
}

QTEST_GUILESS_MAIN(TestRemoteServer)
#include "tst_remoteserver.moc"
