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
    snapshot.games = 3;
    snapshot.match.game = 2;
    snapshot.match.gameScoreA = {0, 21, 0, 0, 0, 0, 0, 0};
    snapshot.match.gameScoreB = {0, 15, 0, 0, 0, 0, 0, 0};
    snapshot.match.gamesWonA = 1;
    snapshot.match.pointsA = 7;
    snapshot.match.pointsB = 12;
    snapshot.match.server = Side::B;
    snapshot.match.leftSide = aLeft ? Side::A : Side::B;

    BoardView board;
    board.show(snapshot);

    auto* pointsLeft = board.findChild<BoardLabel*>(QStringLiteral("S1"));
    auto* pointsRight = board.findChild<BoardLabel*>(QStringLiteral("S2"));
    auto* gamesLeft = board.findChild<BoardLabel*>(QStringLiteral("J1"));
    auto* gamesRight = board.findChild<BoardLabel*>(QStringLiteral("j2"));
    auto* lightLeft = board.findChild<ServeLight*>(QStringLiteral("Light1"));
    auto* lightRight = board.findChild<ServeLight*>(QStringLiteral("Light2"));
    QVERIFY(pointsLeft && pointsRight && gamesLeft && gamesRight && lightLeft && lightRight);
    QCOMPARE(pointsLeft->text(), aLeft ? QStringLiteral("7") : QStringLiteral("12"));
    QCOMPARE(pointsRight->text(), aLeft ? QStringLiteral("12") : QStringLiteral("7"));
    QCOMPARE(gamesLeft->text(), aLeft ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(gamesRight->text(), aLeft ? QStringLiteral("0") : QStringLiteral("1"));
    // B serves: its light is lit, wherever B stands.
    QCOMPARE(lightLeft->isVisibleTo(&board), !aLeft);
    QCOMPARE(lightRight->isVisibleTo(&board), aLeft);
}

QTEST_MAIN(TestBoardShow)
#include "tst_boardshow.moc"
