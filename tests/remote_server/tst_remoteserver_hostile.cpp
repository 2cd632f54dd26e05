// Throws bytes at the server the way a busy hall network might, then checks
// that none of it reached the board and that a proper remote is still served.
#include "protocol/frameencoder.h"
#include "protocol/messagechannel.h"
#include "protocol/messageids.h"
#include "scoreboard/remote_server/remoteserver.h"
#include "tests/remote_server/boardstandin.h"
#include "tests/remote_server/peer.h"
#include "tests/support/connectflood.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

#include <sys/resource.h>

#include <memory>
#include <vector>

namespace {

constexpr int FloodConnections = 1000;
constexpr int FloodBatch = 25; // well under the listen backlog, so no SYN is dropped and retried
constexpr int TimeLimitMs = 60000;

using Socket = std::unique_ptr<QTcpSocket>;

Socket rawSocket(quint16 port)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    return socket;
}

bool allSettled(const std::vector<Socket>& sockets)
{
    for (const Socket& s : sockets) {
        if (s->state() == QAbstractSocket::HostLookupState || s->state() == QAbstractSocket::ConnectingState)
            return false;
    }
    return true;
}

bool allClosed(const std::vector<Socket>& sockets)
{
    for (const Socket& s : sockets) {
        if (s->state() != QAbstractSocket::UnconnectedState)
            return false;
    }
    return true;
}

QByteArray header(quint8 kind, qint32 id, quint32 length)
{
    QByteArray h;
    h += 'S';
    h += 'M';
    h += char(FrameVersion);
    h += char(kind);
    for (int shift = 24; shift >= 0; shift -= 8)
        h += char((quint32(id) >> shift) & 0xff);
    for (int shift = 24; shift >= 0; shift -= 8)
        h += char((length >> shift) & 0xff);
    return h;
}

QByteArray commandsOneToEight()
{
    QByteArray bytes;
    for (qint32 id = wireId(RemoteCommandId::PointA); id <= wireId(RemoteCommandId::NextGame); ++id)
        bytes += encodeMessage(id, {});
    return bytes;
}

} // namespace

class TestRemoteServerHostile : public QObject {
    Q_OBJECT

private slots:
    void nothingHostileReachesTheBoard();
    void idleFloodKeepsNoRemoteOut();
    void connectFloodLeavesThePairedRemoteHeard();

private:
    void connectAndDropInBatches(quint16 port, QElapsedTimer& clock);
};

// Half the flood closes at once, half after a torn header: both kinds of
// goodbye must leave nothing behind in the server.
void TestRemoteServerHostile::connectAndDropInBatches(quint16 port, QElapsedTimer& clock)
{
    const QByteArray torn = encodeMessage(wireId(RemoteCommandId::PointA), {}).left(5);
    for (int done = 0; done < FloodConnections; done += FloodBatch) {
        QVERIFY2(clock.elapsed() < TimeLimitMs, "flood took too long");
        std::vector<Socket> batch;
        for (int i = 0; i < FloodBatch; ++i)
            batch.push_back(rawSocket(port));
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(batch), 10000);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            QCOMPARE(batch[i]->state(), QAbstractSocket::ConnectedState);
            if (i % 2)
                batch[i]->write(torn);
            batch[i]->disconnectFromHost();
        }
    }
}

void TestRemoteServerHostile::nothingHostileReachesTheBoard()
{
    QElapsedTimer clock;
    clock.start();
    BoardStandIn board;
    // Two proofs wrong from 127.0.0.1 here; the flood brings none.
    board.server.setProofDeadlineMs(3000);
    QVERIFY(board.start());
    const quint16 port = board.port();

    // Peers the server must cut off: it can tell from their first bytes.
    std::vector<Socket> cutOff;
    QRandomGenerator random(20240611);
    for (int i = 0; i < 8; ++i) {
        QByteArray garbage(4096, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(garbage.data()), garbage.size() / 4);
        garbage[0] = char(random.bounded(0, 'S')); // random, but never a frame's first byte
        cutOff.push_back(rawSocket(port));
        cutOff.back()->write(garbage);
    }
    // A well-formed header announcing far more than any frame may carry, with
    // a few bytes behind it: refused on the header, without waiting for them.
    for (quint32 length : {quint32(MaxPayloadSize + 1), quint32(0x7fffffff), quint32(0xffffffff)}) {
        cutOff.push_back(rawSocket(port));
        cutOff.back()->write(header(1, 1, length) + QByteArray(64, 'x'));
    }
    // Commands hidden behind a line of text, as a confused tool might send.
    cutOff.push_back(rawSocket(port));
    cutOff.back()->write("GET / HTTP/1.0\r\n\r\n" + commandsOneToEight());

    // Peers that go away by themselves in the middle of a frame.
    std::vector<Socket> torn;
    const QByteArray login = encodeLogin(QByteArray(ProofSize, 'p'), RemoteAppName);
    const QByteArray point = encodeMessage(wireId(RemoteCommandId::PointA), "abc");
    for (const QByteArray& bytes :
        {point.left(7), point.left(FrameHeaderSize + 1), login.left(13), login + point.left(FrameHeaderSize)}) {
        torn.push_back(rawSocket(port));
        torn.back()->write(bytes);
    }

    // Login frames no proof can be in: a kind with its length out of bounds.
    for (quint32 length : {quint32(ProofSize - 1), quint32(ProofSize + MaxAppNameSize + 1), quint32(MaxPayloadSize)}) {
        cutOff.push_back(rawSocket(port));
        cutOff.back()->write(header(2, 0, length) + QByteArray(64, 'p'));
    }
    // A challenge, a heartbeat with a payload and a refusal sent to the board.
    cutOff.push_back(rawSocket(port));
    cutOff.back()->write(header(5, 0, ChallengeSize + 1));
    cutOff.push_back(rawSocket(port));
    cutOff.back()->write(header(6, 0, 1) + "x");
    cutOff.push_back(rawSocket(port));
    cutOff.back()->write(header(4, 0, 2) + "xx");
    // A peer of the first version of the wire.
    cutOff.push_back(rawSocket(port));
    cutOff.back()->write(QByteArray("SM\x01\x02\0\0\0\0\0\0\0\x03HVT", 15) + commandsOneToEight());

    // Peers that speak the protocol but are not allowed to command.
    Peer silent(port); // never logs in
    Peer impostor(port); // proves a wrong code
    Peer echo(port); // sends the board's own challenge back as its proof
    QTRY_VERIFY(silent.isUp() && impostor.isUp() && echo.isUp());
    QVERIFY(impostor.login("135790"));
    QVERIFY(!echo.challenge.isEmpty());
    echo.channel->sendLogin(echo.challenge, RemoteAppName);
    for (int round = 0; round < 50; ++round) {
        for (qint32 id = wireId(RemoteCommandId::PointA); id <= wireId(RemoteCommandId::NextGame); ++id) {
            silent.channel->send(id);
            impostor.channel->send(id, "x");
            echo.channel->send(id, "x");
        }
    }

    QTRY_COMPARE(impostor.refusals, QList<int>{int(LoginRefusal::WrongCode)});
    QTRY_COMPARE(echo.refusals, QList<int>{int(LoginRefusal::WrongCode)});
    QTRY_VERIFY_WITH_TIMEOUT(allSettled(torn), 10000);
    for (Socket& s : torn)
        s->disconnectFromHost();

    connectAndDropInBatches(port, clock);
    if (QTest::currentTestFailed())
        return;

    // The server dropped every bad talker itself...
    QTRY_VERIFY_WITH_TIMEOUT(allClosed(cutOff), 10000);
    // ...and forgot every connection that has closed.
    const int hostile = int(cutOff.size() + torn.size()) + FloodConnections;
    // The refused talkers were closed on their answer, the silent one at its
    // deadline; nothing of any of them reached the board.
    QTRY_COMPARE_WITH_TIMEOUT(board.disconnected.size(), hostile + 3, 20000);
    QCOMPARE(board.connected.size(), hostile + 3);
    QCOMPARE(board.server.clientCount(), 0);
    QTRY_COMPARE(board.server.findChildren<MessageChannel*>().size(), 0);
    QTRY_VERIFY(silent.gone && impostor.gone && echo.gone);
    QVERIFY2(board.commands().isEmpty(), "a hostile peer got a command through");

    // A proper remote is greeted and heard as if nothing had happened.
    Peer good(port);
    QTRY_COMPARE(good.notices.size(), 2);
    QCOMPARE(good.notices[0], qMakePair(1, ZhangSanUtf8));
    QVERIFY(good.login());
    good.channel->send(wireId(RemoteCommandId::PointA));
    QTRY_COMPARE(board.commands().size(), 1);
    QCOMPARE(board.commands()[0].id, wireId(RemoteCommandId::PointA));
    QCOMPARE(board.commands()[0].client, board.connected.last());
    QTRY_COMPARE(good.answers, QList<bool>{true});

    qInfo("hostile run: %d connections in %lld ms", hostile + 4, clock.elapsed());
    QVERIFY(clock.elapsed() < TimeLimitMs);
}

// A thousand connections opened and held by a stranger, none of them ever
// saying a word: the board keeps at most its ceiling of them, and a paired
// remote that arrives in the middle of it all is obeyed within a second.
void TestRemoteServerHostile::idleFloodKeepsNoRemoteOut()
{
    // Both ends of every connection live in this process.
    rlimit files{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &files), 0);
    const rlim_t wanted = 2 * FloodConnections + 256;
    if (files.rlim_cur < wanted) {
        if (files.rlim_max != RLIM_INFINITY && files.rlim_max < wanted)
            QSKIP("the process may not hold enough files for this test");
        files.rlim_cur = wanted;
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &files), 0);
    }

    QElapsedTimer clock;
    clock.start();
    BoardStandIn board;
    QVERIFY(board.start());
    int mostHeld = 0;
    connect(&board.server, &RemoteServer::clientConnected, this,
        [&] { mostHeld = qMax(mostHeld, board.server.clientCount()); });

    std::vector<Socket> flood;
    for (int done = 0; done < FloodConnections; done += FloodBatch) {
        QVERIFY2(clock.elapsed() < TimeLimitMs, "flood took too long");
        for (int i = 0; i < FloodBatch; ++i)
            flood.push_back(rawSocket(board.port()));
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(flood), 10000);
    }
    // The board takes a few connections per turn of its event loop, so the
    // last of them may still wait in the listen queue.
    QTRY_COMPARE(board.connected.size(), FloodConnections);
    const qint64 floodMs = clock.elapsed();
    QCOMPARE(board.server.clientCount(), RemoteServer::MaxConnections);

    QElapsedTimer obeyed;
    obeyed.start();
    Peer remote(board.port());
    QVERIFY(remote.login());
    remote.channel->send(wireId(RemoteCommandId::PointA));
    QTRY_COMPARE_WITH_TIMEOUT(board.commands().size(), 1, 1000);
    const qint64 obeyedMs = obeyed.elapsed();
    QCOMPARE(remote.answers, QList<bool>{true});
    QVERIFY(board.server.clientCount() <= RemoteServer::MaxConnections);

    qInfo("idle flood: %d connections opened and held in %lld ms, at most %d kept by the board; "
          "paired remote obeyed %lld ms after it connected",
        FloodConnections, floodMs, mostHeld, obeyedMs);
    QVERIFY(obeyedMs < 1000);
    QVERIFY(clock.elapsed() < TimeLimitMs);
}

// A stranger connecting and hanging up as fast as it can: the board takes a
// few connections per turn of its event loop, so the paired remote's
// commands are still read and obeyed within a second.
void TestRemoteServerHostile::connectFloodLeavesThePairedRemoteHeard()
{
    BoardStandIn board;
    QVERIFY(board.start());
    Peer remote(board.port());
    QVERIFY(remote.login());
    QTRY_COMPARE(remote.answers, QList<bool>{true});

    ConnectFlood flood(board.port());
    QTest::qWait(200);
    qint64 slowest = 0;
    for (int i = 1; i <= 10; ++i) {
        QElapsedTimer obeyed;
        obeyed.start();
        remote.channel->send(wireId(RemoteCommandId::PointA));
        QTRY_COMPARE_WITH_TIMEOUT(board.commands().size(), i, 1000);
        slowest = qMax(slowest, obeyed.elapsed());
        QTest::qWait(100);
    }
    flood.stop();
    QVERIFY(remote.isUp());
    qInfo("connect flood: %d connects/s; the paired remote's commands obeyed within %lld ms", flood.rate(), slowest);
    QVERIFY(slowest < 1000);
}

QTEST_GUILESS_MAIN(TestRemoteServerHostile)
#include "tst_remoteserver_hostile.moc"
