/*
 * Runs MessageChannel over real loopback TCP. init starts a QTcpServer on a free port.
 * connectedClient and connectedRawClient connect either a channel or a bare socket, and acceptNext
 * wraps the server's next pending socket in a channel whose parent is the server. Recorder turns
 * every signal a channel emits into one list of strings, so tests compare order across kinds of
 * signal as well as content. Raw sockets let a test write split frames, batches, garbage or
 * hand-built frames. Liveness is driven by calling checkLiveness directly after
 * setLivenessTickMs(0).
 */
#include "protocol/frameencoder.h"
#include "protocol/messagechannel.h"
#include "protocol/messageids.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

const QByteArray ZhangSanUtf8 = "\xe5\xbc\xa0\xe4\xb8\x89"; // 张三
const QByteArray LiSiGbk = "\xc0\xee\xcb\xc4"; // 李四
// One repeated byte, so Recorder's two-byte prefix of it is predictable in the expected log.
const QByteArray Proof(ProofSize, '\xab');
const QByteArray Challenge(ChallengeSize, '\xcd');

// Everything a channel hands out, in one list, so that the order across
// signal kinds is checked too.
class Recorder : public QObject {
public:
    // Each lambda has this Recorder as context, so it is disconnected when the Recorder is
    // destroyed.
    explicit Recorder(MessageChannel* channel)
    {
        connect(channel, &MessageChannel::messageReceived, this, [this](qint32 id, const QByteArray& text) {
            // Text is logged as hex so bytes that are not UTF-8, such as LiSiGbk, compare exactly.
            log << QStringLiteral("msg %1 %2").arg(id).arg(QString::fromLatin1(text.toHex()));
        });
        connect(channel, &MessageChannel::loginReceived, this, [this](const QByteArray& proof, const QByteArray& name) {
            log << QStringLiteral("login %1 %2")
                       .arg(QString::fromLatin1(proof.left(2).toHex()), QString::fromLatin1(name.toHex()));
        });
        connect(channel, &MessageChannel::challengeReceived, this, [this](const QByteArray& challenge) {
            log << QStringLiteral("challenge %1").arg(QString::fromLatin1(challenge.left(2).toHex()));
        });
        connect(channel, &MessageChannel::loginAnswered, this, [this](bool accepted, LoginRefusal reason) {
            log << QStringLiteral("answer %1 %2").arg(accepted).arg(int(reason));
        });
        connect(channel, &MessageChannel::peerDead, this, [this] { log << QStringLiteral("dead"); });
        connect(channel, &MessageChannel::protocolError, this,
            [this](FrameError error) { log << QStringLiteral("error %1").arg(frameErrorText(error)); });
    }
    QStringList log;
};

// Must build the same string as Recorder's messageReceived entry, or every message comparison
// fails.
QString msgEntry(qint32 id, const QByteArray& text)
{
    return QStringLiteral("msg %1 %2").arg(id).arg(QString::fromLatin1(text.toHex()));
}

} // namespace

class TestProtocolChannel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loginAndMessagesBothWays();
    void realSocketSplitsAndBatches();
    void bytesWaitingBeforeWrappingAreDelivered();
    void badFrameClosesOnlyThatConnection();
    void receiverClosingMidBatchStopsDelivery();
    void sendRefusesWhatItCannotDeliver();
    void heartbeatWhenQuietDeadWhenSilent();
    void peerThatStopsReadingIsDropped();
    void refusalReasonsReadAsKnownOnes_data();
    void refusalReasonsReadAsKnownOnes();

private:
    // The scoreboard's end of the most recent connection.
    MessageChannel* acceptNext();
    std::unique_ptr<MessageChannel> connectedClient();
    std::unique_ptr<QTcpSocket> connectedRawClient();

    std::unique_ptr<QTcpServer> m_server;
};

void TestProtocolChannel::init()
{
    // Port 0 lets the system pick a free port; clients read it back through serverPort.
    m_server = std::make_unique<QTcpServer>();
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
}

void TestProtocolChannel::cleanup()
{
    // Channels made by acceptNext are children of the server, so they are destroyed with it here.
    m_server.reset();
}

MessageChannel* TestProtocolChannel::acceptNext()
{
    // A connection already queued is taken without waiting; otherwise null after five seconds,
    // which callers check with QVERIFY.
    if (!m_server->hasPendingConnections() && !m_server->waitForNewConnection(5000))
        return nullptr;
    return new MessageChannel(m_server->nextPendingConnection(), m_server.get());
}

std::unique_ptr<MessageChannel> TestProtocolChannel::connectedClient()
{
    auto client = std::make_unique<MessageChannel>();
    // The spy exists before connectToHost, so the connected signal cannot be missed.
    QSignalSpy up(client.get(), &MessageChannel::connected);
    client->socket()->connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    if (!up.wait(5000))
        return nullptr;
    return client;
}

std::unique_ptr<QTcpSocket> TestProtocolChannel::connectedRawClient()
{
    auto raw = std::make_unique<QTcpSocket>();
    raw->connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    if (!raw->waitForConnected(5000))
        return nullptr;
    return raw;
}

void TestProtocolChannel::loginAndMessagesBothWays()
{
    auto remote = connectedClient();
    QVERIFY(remote);
    MessageChannel* board = acceptNext();
    QVERIFY(board);
    Recorder atBoard(board);
    Recorder atRemote(remote.get());

    QVERIFY(!board->loginVerified());
    QVERIFY(board->sendChallenge(Challenge));
    QTRY_COMPARE(atRemote.log, QStringList{QStringLiteral("challenge cdcd")});
    QVERIFY(remote->sendLogin(Proof, RemoteAppName));
    // With an empty payload the log shows an empty hex string after the id.
    QVERIFY(remote->send(wireId(RemoteCommandId::PointA)));
    QVERIFY(remote->send(wireId(RemoteCommandId::NextGame), "ignored text"));
    QTRY_COMPARE(
        atBoard.log, (QStringList{QStringLiteral("login abab 485654"), msgEntry(1, {}), msgEntry(8, "ignored text")}));

    // answerLogin sets loginVerified to the answer given, so the refusal below clears it again.
    QVERIFY(board->answerLogin(true));
    QVERIFY(board->loginVerified());
    QVERIFY(board->send(wireId(ScoreboardNoticeId::NameA), ZhangSanUtf8));
    QVERIFY(board->send(wireId(ScoreboardNoticeId::NameB), LiSiGbk));
    QVERIFY(board->answerLogin(false, LoginRefusal::TooManyTries));
    QVERIFY(!board->loginVerified());
    // The remote sees answers and messages interleaved in exactly the order the board sent them.
    QTRY_COMPARE(atRemote.log,
        (QStringList{QStringLiteral("challenge cdcd"), QStringLiteral("answer 1 1"), msgEntry(1, ZhangSanUtf8),
            msgEntry(2, LiSiGbk), QStringLiteral("answer 0 2")}));
}

void TestProtocolChannel::realSocketSplitsAndBatches()
{
    auto raw = connectedRawClient();
    QVERIFY(raw);
    MessageChannel* board = acceptNext();
    QVERIFY(board);
    Recorder atBoard(board);

    // Half a frame, delivered and read on its own, must wait for the rest.
    const QByteArray name = encodeMessage(1, ZhangSanUtf8);
    // Waiting for readyRead proves the board read the partial frame before the log is checked as
    // still empty.
    QSignalSpy read(board->socket(), &QTcpSocket::readyRead);
    raw->write(name.left(9));
    QVERIFY(read.wait(5000));
    QVERIFY(atBoard.log.isEmpty());
    raw->write(name.mid(9));

    QByteArray batch;
    QStringList expected{msgEntry(1, ZhangSanUtf8)};
    // Ids 0 to 299 with text lengths cycling from 0 to 49, written at once, so one read holds many
    // frames, some cut at the read's end.
    for (int i = 0; i < 300; ++i) {
        const QByteArray text(i % 50, char(i));
        batch += encodeMessage(i, text);
        expected << msgEntry(i, text);
    }
    raw->write(batch);
    QTRY_COMPARE(atBoard.log, expected);
}

// A server may take a connection from its queue after the client has already
// spoken; nothing it said may be lost.
void TestProtocolChannel::bytesWaitingBeforeWrappingAreDelivered()
{
    auto raw = connectedRawClient();
    QVERIFY(raw);
    const QByteArray said = encodeLogin(Proof, RemoteAppName) + encodeMessage(3, {});
    raw->write(said);
    QTRY_VERIFY(m_server->hasPendingConnections());
    QTcpSocket* accepted = m_server->nextPendingConnection();
    // All bytes are already buffered before the socket is wrapped, so no further readyRead will
    // come; the channel must parse what is waiting.
    QTRY_COMPARE(accepted->bytesAvailable(), said.size());

    MessageChannel board(accepted);
    Recorder atBoard(&board);
    QTRY_COMPARE(atBoard.log, (QStringList{QStringLiteral("login abab 485654"), msgEntry(3, {})}));
}

void TestProtocolChannel::badFrameClosesOnlyThatConnection()
{
    auto remote = connectedClient();
    QVERIFY(remote);
    MessageChannel* board = acceptNext();
    QVERIFY(board);
    auto stranger = connectedRawClient();
    QVERIFY(stranger);
    MessageChannel* strangerAtBoard = acceptNext();
    QVERIFY(strangerAtBoard);
    Recorder atStranger(strangerAtBoard);
    QSignalSpy strangerGone(stranger.get(), &QTcpSocket::disconnected);

    // A valid frame, then HTTP text, then a valid frame: the first must arrive, the text must be
    // an error, and the last must never be delivered.
    stranger->write(encodeMessage(2, {}) + "GET / HTTP/1.1\r\n\r\n" + encodeMessage(4, {}));
    QVERIFY(strangerGone.wait(5000));
    QCOMPARE(atStranger.log, (QStringList{msgEntry(2, {}), QStringLiteral("error bad magic")}));
    QCOMPARE(strangerAtBoard->frameError(), FrameError::BadMagic);
    // Once a frame error closed the connection, send refuses.
    QVERIFY(!strangerAtBoard->send(1, "late"));

    // Attached only now, so these logs hold just the traffic that follows the stranger's failure.
    Recorder atBoard(board);
    Recorder atRemote(remote.get());
    QVERIFY(remote->send(5));
    QVERIFY(board->send(2, LiSiGbk));
    QTRY_COMPARE(atBoard.log, QStringList{msgEntry(5, {})});
    QTRY_COMPARE(atRemote.log, QStringList{msgEntry(2, LiSiGbk)});
    QVERIFY(remote->isConnected());
}

// A server that drops a client from inside a message handler must not be
// handed the rest of what that client sent in the same read.
void TestProtocolChannel::receiverClosingMidBatchStopsDelivery()
{
    auto raw = connectedRawClient();
    QVERIFY(raw);
    MessageChannel* board = acceptNext();
    QVERIFY(board);
    Recorder atBoard(board);
    // Connected after Recorder, so message 1 is logged before the abort, and messages 2 and 3 from
    // the same read must not follow.
    connect(board, &MessageChannel::messageReceived, board, [board] { board->socket()->abort(); });
    QSignalSpy gone(raw.get(), &QTcpSocket::disconnected);

    raw->write(encodeMessage(1, {}) + encodeMessage(2, {}) + encodeMessage(3, {}));
    QVERIFY(gone.wait(5000));
    QCOMPARE(atBoard.log, QStringList{msgEntry(1, {})});
}

void TestProtocolChannel::sendRefusesWhatItCannotDeliver()
{
    MessageChannel idle;
    // A channel without a connection refuses every kind of send.
    QVERIFY(!idle.send(1));
    QVERIFY(!idle.sendLogin(Proof, RemoteAppName));
    QVERIFY(!idle.sendChallenge(Challenge));

    auto remote = connectedClient();
    QVERIFY(remote);
    MessageChannel* board = acceptNext();
    QVERIFY(board);
    Recorder atBoard(board);
    // A refused text must not leave half a frame behind that would corrupt the
    // stream for the next message.
    QVERIFY(!remote->send(1, QByteArray(MaxPayloadSize + 1, 'x')));
    // A proof shorter than ProofSize is refused as well.
    QVERIFY(!remote->sendLogin(Proof.left(5), RemoteAppName));
    QVERIFY(remote->send(3));
    // Only message 3 arrives, so the refused sends wrote nothing into the stream.
    QTRY_COMPARE(atBoard.log, QStringList{msgEntry(3, {})});
}

// Driven tick by tick: a heartbeat after four quiet ticks, the peer dead
// after sixteen silent ones, and anything from the peer starts the count anew.
void TestProtocolChannel::heartbeatWhenQuietDeadWhenSilent()
{
    auto raw = connectedRawClient();
    QVERIFY(raw);
    MessageChannel* board = acceptNext();
    QVERIFY(board);
    board->setLivenessTickMs(0);
    Recorder atBoard(board);
    const auto ticks = [board](int n) {
        for (int i = 0; i < n; ++i)
            board->checkLiveness();
    };

    // With the four and sixteen above: three ticks send nothing, and the fourth sends exactly one
    // heartbeat frame.
    ticks(MessageChannel::HeartbeatAfterTicks - 1);
    // Gives a wrongly sent heartbeat time to arrive before the count is checked.
    QTest::qWait(20);
    QCOMPARE(raw->bytesAvailable(), 0);
    ticks(1);
    QTRY_COMPARE(raw->bytesAvailable(), encodeHeartbeat().size());
    QCOMPARE(raw->readAll(), encodeHeartbeat());

    // Nearly dead, then one heartbeat from the peer: a whole silence again.
    ticks(MessageChannel::DeadAfterTicks - MessageChannel::HeartbeatAfterTicks - 1);
    raw->write(encodeHeartbeat());
    // Waits until the board has read the heartbeat, so the count is reset before the next ticks.
    QTRY_COMPARE(board->socket()->bytesAvailable(), 0);
    QTest::qWait(20);
    // Fifteen ticks after the peer's heartbeat: still alive, with no dead or error entry.
    ticks(MessageChannel::DeadAfterTicks - 1);
    QVERIFY(atBoard.log.isEmpty());
    QVERIFY(board->isConnected());
    QSignalSpy gone(raw.get(), &QTcpSocket::disconnected);
    // The sixteenth silent tick emits peerDead, closes the socket, and later sends are refused.
    ticks(1);
    QCOMPARE(atBoard.log, QStringList{QStringLiteral("dead")});
    QVERIFY(gone.wait(5000));
    QVERIFY(!board->send(1));
}

// A peer that reads nothing but still sends would have the board buffer
// without end; once its backlog is past the limit at a tick, it is dropped.
void TestProtocolChannel::peerThatStopsReadingIsDropped()
{
    auto raw = connectedRawClient();
    QVERIFY(raw);
    // The socket stops taking bytes from the system once this much waits.
    raw->setReadBufferSize(16);
    MessageChannel* board = acceptNext();
    QVERIFY(board);
    board->setLivenessTickMs(0);
    Recorder atBoard(board);
    QSignalSpy dead(board, &MessageChannel::peerDead);
    // Full-size payloads fill the backlog in few rounds.
    const QByteArray text(MaxPayloadSize, 's');
    QElapsedTimer clock;
    clock.start();
    // It still talks, so only its backlog can give it away.
    int ticks = 0;
    // The 20-second cap makes a board that never drops the peer fail rather than hang.
    while (dead.isEmpty() && clock.elapsed() < 20000) {
        board->send(5, text);
        // The peer keeps sending heartbeats, so silence cannot be what drops it.
        raw->write(encodeHeartbeat());
        QCoreApplication::processEvents();
        board->checkLiveness();
        ++ticks;
    }
    QCOMPARE(dead.size(), 1);
    // More than one tick ran, so the drop came once the backlog had grown, not at the first check.
    QVERIFY(ticks > 1);
    QVERIFY(!board->send(5, text));
}

void TestProtocolChannel::refusalReasonsReadAsKnownOnes_data()
{
    QTest::addColumn<int>("wire");
    QTest::addColumn<int>("reason");
    // Known reasons are kept; zero, one past the last, and 0xff all fall back to WrongCode.
    QTest::newRow("wrong code") << 1 << int(LoginRefusal::WrongCode);
    QTest::newRow("unknown device") << 4 << int(LoginRefusal::UnknownDevice);
    QTest::newRow("zero") << 0 << int(LoginRefusal::WrongCode);
    QTest::newRow("one past the last") << 5 << int(LoginRefusal::WrongCode);
    QTest::newRow("0xff") << 0xff << int(LoginRefusal::WrongCode);
}

// A reason byte from a newer or broken board never becomes a value outside
// the enum; it is taken as a wrong code.
void TestProtocolChannel::refusalReasonsReadAsKnownOnes()
{
    QFETCH(int, wire);
    QFETCH(int, reason);
    auto remote = connectedClient();
    QVERIFY(remote);
    MessageChannel* board = acceptNext();
    QVERIFY(board);
    Recorder atRemote(remote.get());
    // Built by hand with encodeFrame, bypassing answerLogin, so any reason byte can be put on the
    // wire.
    board->socket()->write(encodeFrame({FrameKind::LoginRefused, 0, QByteArray(1, char(wire))}));
    QTRY_COMPARE(atRemote.log, QStringList{QStringLiteral("answer 0 %1").arg(reason)});
}

QTEST_GUILESS_MAIN(TestProtocolChannel)
#include "tst_protocol_channel.moc"
