/*
 * Checks that BoardView::show draws a whole MatchSnapshot by itself: points, games won, serve
 * lights and, in doubles, both players of each pair with a lamp by the server and a ring by the
 * receiver. Each test builds a snapshot, shows it on a bare BoardView and finds the drawn widgets
 * by object name. leftSide decides whose values land on the left elements S1, J1, Light1 and the
 * Pair1 lines. The last test shows singles, doubles and singles again on one board, checking that
 * nothing of the doubles view stays behind.
 */
#include <QtTest>

#include "scoreboard/display/boardlabel.h"
#include "scoreboard/display/boardview.h"
#include "scoreboard/display/servelight.h"
#include "scoreboard/match/matchcontroller.h"

// The board draws a snapshot on its own, with no window to feed it piece by
// piece: points, games won and the serve all come from the one snapshot.
class TestBoardShow : public QObject {
    Q_OBJECT
private slots:
    void drawsPointsGamesAndServe_data();
    void drawsPointsGamesAndServe();
    void doublesShowsBothPlayersAndTheServer_data();
    void doublesShowsBothPlayersAndTheServer();
    void backToSinglesRestoresTheBoard();
};

void TestBoardShow::drawsPointsGamesAndServe_data()
{
    QTest::addColumn<bool>("aLeft");
    QTest::newRow("A on the left") << true;
    // After the change of ends, B's numbers and serve stand on the left.
    QTest::newRow("B on the left") << false;
}

void TestBoardShow::drawsPointsGamesAndServe()
{
    QFETCH(bool, aLeft);
    MatchSnapshot snapshot;
    // Game 2 in play, so game 1's 21-15 is the finished game; gamesWonB stays at its default,
    // which the board shows as 0.
    snapshot.games = 3;
    snapshot.match.game = 2;
    snapshot.match.gameScoreA = {0, 21, 0, 0, 0, 0, 0, 0};
    snapshot.match.gameScoreB = {0, 15, 0, 0, 0, 0, 0, 0};
    snapshot.match.gamesWonA = 1;
    snapshot.match.pointsA = 7;
    snapshot.match.pointsB = 12;
    snapshot.match.server = Side::B;
    // With A on the left, S1 shows A's 7 and J1 shows A's 1; with B on the left, S1 shows 12 and
    // J1 shows 0.
    snapshot.match.leftSide = aLeft ? Side::A : Side::B;

    // The board is never shown, so visibility is read with isVisibleTo(&board), which follows the
    // hidden flags up to the board instead.
    BoardView board;
    board.show(snapshot);

    auto* pointsLeft = board.findChild<BoardLabel*>(QStringLiteral("S1"));
    auto* pointsRight = board.findChild<BoardLabel*>(QStringLiteral("S2"));
    auto* gamesLeft = board.findChild<BoardLabel*>(QStringLiteral("J1"));
    auto* gamesRight = board.findChild<BoardLabel*>(QStringLiteral("j2"));
    auto* lightLeft = board.findChild<ServeLight*>(QStringLiteral("Light1"));
    auto* lightRight = board.findChild<ServeLight*>(QStringLiteral("Light2"));
    // A missing element fails here instead of being dereferenced as null below.
    QVERIFY(pointsLeft && pointsRight && gamesLeft && gamesRight && lightLeft && lightRight);
    QCOMPARE(pointsLeft->text(), aLeft ? QStringLiteral("7") : QStringLiteral("12"));
    QCOMPARE(pointsRight->text(), aLeft ? QStringLiteral("12") : QStringLiteral("7"));
    QCOMPARE(gamesLeft->text(), aLeft ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(gamesRight->text(), aLeft ? QStringLiteral("0") : QStringLiteral("1"));
    // B serves: its light is lit, wherever B stands.
    QCOMPARE(lightLeft->isVisibleTo(&board), !aLeft);
    QCOMPARE(lightRight->isVisibleTo(&board), aLeft);
}

namespace {

// Builds a doubles snapshot for game 1 with both pairs' names, the server and receiver as player
// references, and the serve court. B's names are stored as local 8-bit bytes, so the board must
// decode them back to text; this round trip holds only where the local encoding can represent
// those characters.
MatchSnapshot doublesSnapshot(Side left, PlayerRef server, PlayerRef receiver, bool fromRight)
{
    MatchSnapshot snapshot;
    snapshot.games = 3;
    snapshot.match.game = 1;
    snapshot.match.leftSide = left;
    // match.server follows the serving player's side, so the singles and doubles fields agree.
    snapshot.match.server = server.side;
    snapshot.doubles = true;
    snapshot.nameA = "CHEN Qingchen";
    snapshot.nameA2 = "JIA Yifan";
    snapshot.nameB = QStringLiteral("李永波").toLocal8Bit();
    snapshot.nameB2 = QStringLiteral("田秉义").toLocal8Bit();
    snapshot.server = server;
    snapshot.receiver = receiver;
    snapshot.serveFromRight = fromRight;
    return snapshot;
}

// Finds a child of type W by object name; it returns null when none has that name.
template <class W> W* child(const QWidget& board, const char* name)
{
    return board.findChild<W*>(QString::fromLatin1(name));
}

} // namespace

void TestBoardShow::doublesShowsBothPlayersAndTheServer_data()
{
    QTest::addColumn<bool>("aLeft");
    // serverSide 0 is A and 1 is B; the player columns pick a pair's first (0) or second (1)
    // player.
    QTest::addColumn<int>("serverSide");
    QTest::addColumn<int>("serverPlayer");
    QTest::addColumn<int>("receiverPlayer");
    QTest::newRow("A's first player serves, A left") << true << 0 << 0 << 0;
    QTest::newRow("A's second player serves, A left") << true << 0 << 1 << 0;
    QTest::newRow("B's second player serves to A's second") << true << 1 << 1 << 1;
    // After the change of ends the pair and its marks move with their side.
    QTest::newRow("A's second player serves, B left") << false << 0 << 1 << 0;
    QTest::newRow("B's first player serves, B left") << false << 1 << 0 << 1;
}

// Each side's pair on its half, the lamp on the server's line, the ring on
// the receiver's, and the singles lights and name boxes out of the way.
void TestBoardShow::doublesShowsBothPlayersAndTheServer()
{
    QFETCH(bool, aLeft);
    QFETCH(int, serverSide);
    QFETCH(int, serverPlayer);
    QFETCH(int, receiverPlayer);
    const Side server = serverSide == 0 ? Side::A : Side::B;
    BoardView board;
    // The receiver is on the side opposite the server in every row; the last argument sets
    // serveFromRight.
    board.show(doublesSnapshot(aLeft ? Side::A : Side::B, {server, serverPlayer}, {otherSide(server), receiverPlayer},
        true));

    const QStringList a = {QStringLiteral("CHEN Qingchen"), QStringLiteral("JIA Yifan")};
    const QStringList b = {QStringLiteral("李永波"), QStringLiteral("田秉义")};
    const QStringList& left = aLeft ? a : b;
    const QStringList& right = aLeft ? b : a;
    // The first index picks the left (Pair1) or right (Pair2) half; the second picks the player's
    // line, 0 for the first player.
    const char* lines[2][2] = {{"Pair1a", "Pair1b"}, {"Pair2a", "Pair2b"}};
    for (int line = 0; line < 2; ++line) {
        auto* l = child<BoardLabel>(board, lines[0][line]);
        auto* r = child<BoardLabel>(board, lines[1][line]);
        QVERIFY(l && r);
        QCOMPARE(l->text(), left.at(line));
        QCOMPARE(r->text(), right.at(line));
        QVERIFY(l->isVisibleTo(&board) && r->isVisibleTo(&board));
        // Left lines on the left half, right lines on the right half.
        QVERIFY(l->geometry().right() < board.width() / 2);
        QVERIFY(r->geometry().left() > board.width() / 2);
    }
    QVERIFY(child<BoardLabel>(board, "Person1")->text().isEmpty());
    QVERIFY(child<BoardLabel>(board, "Person2")->text().isEmpty());
    QVERIFY(!child<ServeLight>(board, "Light1")->isVisibleTo(&board));
    QVERIFY(!child<ServeLight>(board, "Light2")->isVisibleTo(&board));

    // The server's pair is on the left when the serving side is the left side; e.g. B serving with
    // B on the left gives (false == false), true.
    const bool serverLeft = (server == Side::A) == aLeft;
    auto* lamp = child<ServeLight>(board, serverLeft ? "PairLight1" : "PairLight2");
    auto* otherLamp = child<ServeLight>(board, serverLeft ? "PairLight2" : "PairLight1");
    // The ring marks the receiving pair on the opposite half from the lamp.
    auto* ring = child<QWidget>(board, serverLeft ? "ReceiveMark2" : "ReceiveMark1");
    auto* otherRing = child<QWidget>(board, serverLeft ? "ReceiveMark1" : "ReceiveMark2");
    QVERIFY(lamp->isVisibleTo(&board) && !otherLamp->isVisibleTo(&board));
    QVERIFY(ring->isVisibleTo(&board) && !otherRing->isVisibleTo(&board));
    const QRect serverLine = child<BoardLabel>(board, lines[serverLeft ? 0 : 1][serverPlayer])->geometry();
    const QRect receiverLine = child<BoardLabel>(board, lines[serverLeft ? 1 : 0][receiverPlayer])->geometry();
    // Lamp and ring match the serving and receiving players' own lines by centre y.
    QCOMPARE(lamp->geometry().center().y(), serverLine.center().y());
    QCOMPARE(ring->geometry().center().y(), receiverLine.center().y());
}

// The next rally changes the server: the lamp follows. Then singles again:
// the board is as it was before doubles.
void TestBoardShow::backToSinglesRestoresTheBoard()
{
    BoardView board;
    // A doubles snapshot with doubles cleared: a singles match with nameA and nameB as the players
    // and A serving.
    MatchSnapshot singles = doublesSnapshot(Side::A, {Side::A, 0}, {Side::B, 0}, true);
    singles.doubles = false;
    board.show(singles);
    QVERIFY(child<ServeLight>(board, "Light1")->isVisibleTo(&board));
    QVERIFY(!child<QWidget>(board, "Pair1a")->isVisibleTo(&board));
    QVERIFY(!child<QWidget>(board, "Courts1")->isVisibleTo(&board));

    board.show(doublesSnapshot(Side::A, {Side::A, 0}, {Side::B, 0}, true));
    // The lamp's place with A's first player serving from the right.
    const int firstLine = child<ServeLight>(board, "PairLight1")->geometry().center().y();
    board.show(doublesSnapshot(Side::A, {Side::A, 1}, {Side::B, 1}, false));
    const int secondLine = child<ServeLight>(board, "PairLight1")->geometry().center().y();
    // The second player's line lies below the first, so the lamp must move down to Pair1b's
    // centre.
    QVERIFY(secondLine > firstLine);
    QCOMPARE(secondLine, child<BoardLabel>(board, "Pair1b")->geometry().center().y());

    // The same singles snapshot as at the start: Person1 and Person2 get each side's first name
    // back.
    board.show(singles);
    QCOMPARE(child<BoardLabel>(board, "Person1")->text(), QStringLiteral("CHEN Qingchen"));
    QCOMPARE(child<BoardLabel>(board, "Person2")->text(), QStringLiteral("李永波"));
    QVERIFY(child<ServeLight>(board, "Light1")->isVisibleTo(&board));
    QVERIFY(!child<ServeLight>(board, "Light2")->isVisibleTo(&board));
    // The message names any element that stayed visible.
    for (const char* name : {"Pair1a", "Pair2b", "PairLight1", "ReceiveMark2", "Courts1", "Courts2"})
        QVERIFY2(!child<QWidget>(board, name)->isVisibleTo(&board), name);
}

QTEST_MAIN(TestBoardShow)
#include "tst_boardshow.moc"
