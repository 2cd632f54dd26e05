#include "protocol/boardstate.h"
#include "protocol/frame.h"
#include "protocol/pairingproof.h"

#include <QtTest>

Q_DECLARE_METATYPE(BoardState)

class TestProtocolPairing : public QObject {
    Q_OBJECT

private slots:
    void proofIsHmacSha256OfChallengeAndName();
    void proofDependsOnEveryInput();
    void proofsCompareWhole_data();
    void proofsCompareWhole();
    void challengesAreFresh();
    void stateRoundTrip_data();
    void stateRoundTrip();
    void stateReaderForgivesStrangers();
};

// RFC 4231, test case 2: a second implementation agrees with ours, and the
// challenge and the name are simply joined.
void TestProtocolPairing::proofIsHmacSha256OfChallengeAndName()
{
    const QByteArray proof = pairingProof("Jefe", "what do ya want ", "for nothing?");
    QCOMPARE(proof.toHex(), QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
    QCOMPARE(proof.size(), ProofSize);
}

void TestProtocolPairing::proofDependsOnEveryInput()
{
    const QByteArray challenge(ChallengeSize, 'c');
    const QByteArray base = pairingProof("123456", challenge, "HVT");
    QVERIFY(base != pairingProof("123457", challenge, "HVT"));
    QVERIFY(base != pairingProof("123456", QByteArray(ChallengeSize, 'd'), "HVT"));
    QVERIFY(base != pairingProof("123456", challenge, "HVt"));
    QCOMPARE(pairingProof("123456", challenge, "HVT"), base);
}

void TestProtocolPairing::proofsCompareWhole_data()
{
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<bool>("matches");
    const QByteArray right = pairingProof("123456", QByteArray(ChallengeSize, 'c'), "HVT");
    QByteArray lastWrong = right;
    lastWrong[ProofSize - 1] = char(lastWrong[ProofSize - 1] ^ 1);
    QByteArray firstWrong = right;
    firstWrong[0] = char(firstWrong[0] ^ 0x80);
    QTest::newRow("same") << right << true;
    QTest::newRow("last bit differs") << lastWrong << false;
    QTest::newRow("first bit differs") << firstWrong << false;
    QTest::newRow("prefix") << right.left(ProofSize - 1) << false;
    QTest::newRow("longer") << right + '\0' << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestProtocolPairing::proofsCompareWhole()
{
    QFETCH(QByteArray, given);
    QFETCH(bool, matches);
    const QByteArray right = pairingProof("123456", QByteArray(ChallengeSize, 'c'), "HVT");
    QCOMPARE(proofMatches(right, given), matches);
}

void TestProtocolPairing::challengesAreFresh()
{
    QSet<QByteArray> seen;
    for (int i = 0; i < 100; ++i) {
        const QByteArray challenge = makeChallenge();
        QCOMPARE(challenge.size(), ChallengeSize);
        seen.insert(challenge);
    }
    QCOMPARE(seen.size(), 100);
}

void TestProtocolPairing::stateRoundTrip_data()
{
    QTest::addColumn<BoardState>("state");
    BoardState start;
    QTest::newRow("fresh board") << start;
    BoardState timeout;
    timeout.nameA = "\xe5\xbc\xa0\xe4\xb8\x89"; // 张三
    timeout.nameB = "\xc0\xee\xcb\xc4"; // 李四 in GBK
    timeout.pointsA = 11;
    timeout.pointsB = 7;
    timeout.gamesWonA = 1;
    timeout.game = 2;
    timeout.serveA = true;
    timeout.breakKind = BoardState::Break::TechnicalTimeout;
    timeout.breakSecondsLeft = 45;
    timeout.scheme = "3x21";
    QTest::newRow("technical timeout") << timeout;
    BoardState over;
    over.nameA = "A=B"; // an equals sign belongs to the value
    over.pointsA = 21;
    over.pointsB = 30;
    over.gamesWonB = 2;
    over.game = 4;
    over.serveA = false;
    over.matchOver = true;
    over.canNextGame = true;
    over.teamA = "中国 队";
    over.teamB = "";
    over.leftSideA = false;
    over.finishedGames = {{21, 19}, {18, 21}, {30, 29}};
    QTest::newRow("match over") << over;
    BoardState playing;
    playing.canAddPoint = true;
    playing.breakKind = BoardState::Break::Interval;
    playing.breakSecondsLeft = 120;
    QTest::newRow("interval") << playing;
    BoardState retired;
    retired.pointsA = 5;
    retired.pointsB = 3;
    retired.gamesWonA = 1;
    retired.game = 2;
    retired.matchOver = true;
    retired.yellowCardsB = 1;
    retired.redCardsB = 2;
    retired.shuttles = 14;
    retired.ending = BoardState::Ending::Retired;
    retired.endedBy = BoardState::Party::B;
    retired.winner = BoardState::Party::A;
    retired.canUndo = true;
    retired.finishedGames = {{21, 17}};
    QTest::newRow("retired") << retired;
    BoardState suspended;
    suspended.suspended = true;
    suspended.suspendedSeconds = 3725;
    suspended.yellowCardsA = 1;
    suspended.redCardsA = 1;
    suspended.canUndo = true;
    QTest::newRow("suspended") << suspended;
}

void TestProtocolPairing::stateRoundTrip()
{
    QFETCH(BoardState, state);
    QVERIFY(decodeBoardState(encodeBoardState(state)) == state);
    QVERIFY(encodeBoardState(state).size() < MaxPayloadSize);
}

void TestProtocolPairing::stateReaderForgivesStrangers()
{
    // A name with a line break cannot start a field of its own.
    BoardState tricky;
    tricky.nameA = "x\npointsA=99\rmatchOver=1";
    const BoardState read = decodeBoardState(encodeBoardState(tricky));
    QCOMPARE(read.pointsA, 0);
    QVERIFY(!read.matchOver);
    QCOMPARE(read.nameA, QByteArray("x pointsA=99 matchOver=1"));

    const BoardState odd = decodeBoardState("future=1\npointsA=abc\npointsB=7\n=5\nnoequals\ngame=3");
    QCOMPARE(odd.pointsA, 0);
    QCOMPARE(odd.pointsB, 7);
    QCOMPARE(odd.game, 3);
}

QTEST_GUILESS_MAIN(TestProtocolPairing)
#include "tst_protocol_pairing.moc"
