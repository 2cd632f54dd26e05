/*
 * Checks the default 21-point rules of MatchEngine and its free functions: when a game or match is
 * won, who serves each game, which game numbers are stored or shown, when a point is refused, when
 * the in-game interval falls due, how points are taken back, and how closeGame fills the per-game
 * slots. Scripts of letters drive addPoint and takePoint. setUp copies the state, changes it and
 * hands it back through restore, which reaches positions that would otherwise take long command
 * runs. After closeGame the caller must call recountGamesWon itself, as closeGames does.
 */
#include <QtTest>

#include "scoreboard/match/matchengine.h"

namespace {

// Plays a script of rallies: 'a'/'b' add a point, 'A'/'B' take one off.
void play(MatchEngine& m, const char* script, bool countdown = false)
{
    // Only the four letters act; any other character is passed over because the switch has no
    // default.
    for (const char* c = script; *c; ++c) {
        switch (*c) {
        // The countdown flag goes with every point added, so a true flag makes each one refused.
        case 'a': m.addPoint(Side::A, countdown); break;
        case 'b': m.addPoint(Side::B, countdown); break;
        case 'A': m.takePoint(Side::A); break;
        case 'B': m.takePoint(Side::B); break;
        }
    }
}

// Sets up a position that would take many commands to reach.
template <typename Change>
void setUp(MatchEngine& m, Change change)
{
    // The state is copied, changed and restored as a whole, so fields the change leaves alone keep
    // their values.
    MatchState state = m.state();
    change(state);
    m.restore(state);
}

// Only the current game's points change; games won and stored finals stay as they are.
void setPoints(MatchEngine& m, int a, int b)
{
    setUp(m, [&](MatchState& s) {
        s.pointsA = a;
        s.pointsB = b;
    });
}

// Closes game after game with the given finals, as the next-game command does.
void closeGames(MatchEngine& m, std::initializer_list<std::pair<int, int>> finals)
{
    // Each final becomes the current game's score, is closed into its slot and counted; an
    // unfinished final fails the QVERIFY.
    for (auto [a, b] : finals) {
        setPoints(m, a, b);
        QVERIFY(m.closeGame());
        m.recountGamesWon();
    }
}

} // namespace

class TestMatch : public QObject {
    Q_OBJECT
private slots:
    void gameFinished_data();
    void gameFinished();
    void matchWonNeedsMajorityAndLead_data();
    void matchWonNeedsMajorityAndLead();
    void serverForGame_data();
    void serverForGame();
    void storedGameRange_data();
    void storedGameRange();
    void gameNumbers();

    void pointGuards_data();
    void pointGuards();
    void pointMovesServeButUndoDoesNot();
    void techTimeoutTrigger_data();
    void techTimeoutTrigger();
    void undoHasNoGuard();
    void nextGameStoresRaisesAndRecounts();
    void nextGameRefusedWhenGameNotFinished();
    void nextGameNeverWritesOutsideTheSlots();
    void wholeMatchToThreeGames();
    void recountCountsOnlyFinishedSlots();
    void clearMatchStartsFresh();
};

void TestMatch::gameFinished_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("finished");
    // For unfinished scores this is still gameWinner's answer: the leader, or B on a tie, as 0-0,
    // 20-20 and 29-29 show.
    QTest::addColumn<int>("winner"); // 0 = A, 1 = B
    QTest::newRow("0-0") << 0 << 0 << false << 1;
    QTest::newRow("20-20") << 20 << 20 << false << 1;
    QTest::newRow("21-19") << 21 << 19 << true << 0;
    QTest::newRow("19-21") << 19 << 21 << true << 1;
    // At 21 a one-point lead is not enough; 22-20 ends the game with a two-point lead.
    QTest::newRow("21-20") << 21 << 20 << false << 0;
    QTest::newRow("22-20") << 22 << 20 << true << 0;
    QTest::newRow("25-24") << 25 << 24 << false << 0;
    QTest::newRow("29-29") << 29 << 29 << false << 1;
    // At 30 the game ends with a one-point lead.
    QTest::newRow("30-29") << 30 << 29 << true << 0;
    QTest::newRow("29-30") << 29 << 30 << true << 1;
    QTest::newRow("21-0") << 21 << 0 << true << 0;
    // A tie at 30 cannot arise in play, but it is reported as finished with B as winner.
    QTest::newRow("hand-edited 30-30") << 30 << 30 << true << 1;
}

void TestMatch::gameFinished()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, finished);
    QFETCH(int, winner);
    QCOMPARE(isGameFinished(a, b), finished);
    QCOMPARE(gameWinner(a, b), winner == 0 ? Side::A : Side::B);
}

void TestMatch::matchWonNeedsMajorityAndLead_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("wonA");
    QTest::addColumn<int>("wonB");
    QTest::addColumn<bool>("aWins");
    QTest::addColumn<bool>("bWins");
    // A match win needs more than half the format and more than the other side: 2 of 3, 3 of 5, 4
    // of 7; 2-2 in three games gives neither.
    QTest::newRow("bo3 1-1") << 3 << 1 << 1 << false << false;
    QTest::newRow("bo3 2-0") << 3 << 2 << 0 << true << false;
    QTest::newRow("bo3 1-2") << 3 << 1 << 2 << false << true;
    QTest::newRow("bo3 2-2 (hand-edited)") << 3 << 2 << 2 << false << false;
    QTest::newRow("bo5 2-0") << 5 << 2 << 0 << false << false;
    QTest::newRow("bo5 3-1") << 5 << 3 << 1 << true << false;
    QTest::newRow("bo7 3-0") << 7 << 3 << 0 << false << false;
    QTest::newRow("bo7 0-4") << 7 << 0 << 4 << false << true;
}

void TestMatch::matchWonNeedsMajorityAndLead()
{
    QFETCH(int, format);
    QFETCH(int, wonA);
    QFETCH(int, wonB);
    QFETCH(bool, aWins);
    QFETCH(bool, bWins);
    // Only the games-won counts are set; points and slots play no part in the match verdict.
    MatchState m;
    m.gamesWonA = wonA;
    m.gamesWonB = wonB;
    QCOMPARE(isMatchWonBy(m, Side::A, format), aWins);
    QCOMPARE(isMatchWonBy(m, Side::B, format), bWins);
    QCOMPARE(isMatchWon(m, format), aWins || bWins);
}

void TestMatch::serverForGame_data()
{
    QTest::addColumn<int>("game");
    QTest::addColumn<bool>("firstServeA");
    QTest::addColumn<bool>("aServes");
    // Odd games go to the first server and even games to the other; game 0 counts as even and -1
    // as odd.
    QTest::newRow("g1 A first") << 1 << true << true;
    QTest::newRow("g2 A first") << 2 << true << false;
    QTest::newRow("g3 A first") << 3 << true << true;
    QTest::newRow("g1 B first") << 1 << false << false;
    QTest::newRow("g2 B first") << 2 << false << true;
    QTest::newRow("g0 A first") << 0 << true << false;
    QTest::newRow("g-1 A first") << -1 << true << true;
}

void TestMatch::serverForGame()
{
    QFETCH(int, game);
    QFETCH(bool, firstServeA);
    QFETCH(bool, aServes);
    QCOMPARE(::serverForGame(game, firstServeA), aServes ? Side::A : Side::B);
}

void TestMatch::storedGameRange_data()
{
    QTest::addColumn<int>("game");
    QTest::addColumn<bool>("accepted");
    // For three games, numbers 1 to 4 are accepted, 4 being the game number once the match is
    // closed; 0, negatives and 5 upward are refused.
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("3") << 3 << true;
    QTest::newRow("4, match closed") << 4 << true;
    QTest::newRow("5") << 5 << false;
    QTest::newRow("8") << 8 << false;
    QTest::newRow("negative") << -7 << false;
    QTest::newRow("huge") << 2147483647 << false;
}

void TestMatch::storedGameRange()
{
    QFETCH(int, game);
    QFETCH(bool, accepted);
    QCOMPARE(isStoredGameInRange(game, 3), accepted);
}

void TestMatch::gameNumbers()
{
    // With three games only 1 to 3 are shown, with five 1 to 5, and with seven every number up to
    // 7.
    const QList<int> shownFor3{1, 2, 3};
    for (int n = 1; n <= 7; ++n) {
        QCOMPARE(isGameNumberVisible(n, 3), shownFor3.contains(n));
        QCOMPARE(isGameNumberVisible(n, 5), n <= 5);
        QVERIFY(isGameNumberVisible(n, 7));
    }
}

void TestMatch::pointGuards_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("wonA");
    QTest::addColumn<bool>("countdown");
    QTest::addColumn<bool>("accepted");
    // Each row adds a point for B while A serves; an accepted point moves the serve to B.
    QTest::newRow("in play") << 5 << 3 << 0 << false << true;
    // A running countdown refuses the point even in the middle of a game.
    QTest::newRow("countdown running") << 5 << 3 << 0 << true << false;
    QTest::newRow("21-20 goes on") << 21 << 20 << 0 << false << true;
    QTest::newRow("22-20 game over") << 22 << 20 << 0 << false << false;
    QTest::newRow("30-29 game over") << 30 << 29 << 0 << false << false;
    // Two games won in the default three-game format means the match is over, so even 0-0 refuses
    // the point.
    QTest::newRow("match won") << 0 << 0 << 2 << false << false;
}

void TestMatch::pointGuards()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, wonA);
    QFETCH(bool, countdown);
    QFETCH(bool, accepted);
    MatchEngine m;
    setPoints(m, a, b);
    setUp(m, [&](MatchState& s) {
        s.gamesWonA = wonA;
        s.server = Side::A;
    });
    // A refused point must leave the points and the server untouched.
    const PointOutcome outcome = m.addPoint(Side::B, countdown);
    QCOMPARE(outcome != PointOutcome::Refused, accepted);
    QCOMPARE(m.state().pointsB, accepted ? b + 1 : b);
    QCOMPARE(m.state().pointsA, a);
    QCOMPARE(m.state().server, accepted ? Side::B : Side::A);
}

void TestMatch::pointMovesServeButUndoDoesNot()
{
    MatchEngine m;
    // A wins the first rally and serves, then B wins one and takes the serve.
    play(m, "ab");
    QCOMPARE(m.state().server, Side::B);
    // Taking back B's point leaves the serve with B; only switchServe moves it.
    play(m, "B");
    QCOMPARE(m.state().server, Side::B);
    m.switchServe();
    QCOMPARE(m.state().server, Side::A);
    m.switchServe();
    QCOMPARE(m.state().server, Side::B);
}

void TestMatch::techTimeoutTrigger_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<char>("point");
    QTest::addColumn<bool>("due");
    // 10-10 then A: A is first to 11.
    QTest::newRow("A first to 11") << QByteArray("aaaaaaaaaabbbbbbbbbb") << 'a' << true;
    // At 10-10, B reaching 11 first is due as well.
    QTest::newRow("B first to 11") << QByteArray("aaaaaaaaaabbbbbbbbbb") << 'b' << true;
    // A already reached 11, so B reaching it later is not due.
    QTest::newRow("11-10 then B to 11") << QByteArray("aaaaaaaaaabbbbbbbbbba") << 'b' << false;
    // The script reaches 11-0, which was due; going on to 12 is not.
    QTest::newRow("A to 12") << QByteArray("aaaaaaaaaaa") << 'a' << false;
    // After a take-back from 11 to 10, reaching 11 again is due again.
    QTest::newRow("again after undo to 10") << QByteArray("aaaaaaaaaaaA") << 'a' << true;
    // B already holds 11, so A returning to 11 is not first.
    QTest::newRow("undo to 10 while B has 11") << QByteArray("aaaaaaaaaaabbbbbbbbbbbA") << 'a' << false;
    // Nine points then one more only reaches 10.
    QTest::newRow("A at 10") << QByteArray("aaaaaaaaa") << 'a' << false;
}

void TestMatch::techTimeoutTrigger()
{
    QFETCH(QByteArray, before);
    QFETCH(char, point);
    QFETCH(bool, due);
    MatchEngine m;
    play(m, before.constData());
    const PointOutcome outcome = m.addPoint(point == 'a' ? Side::A : Side::B, false);
    QCOMPARE(outcome == PointOutcome::TechTimeoutDue, due);
    // A due interval still counts as a scored point.
    QVERIFY(outcome != PointOutcome::Refused);
}

void TestMatch::undoHasNoGuard()
{
    MatchEngine m;
    // At 0 there is nothing to take, so false is returned and the score stays 0.
    QVERIFY(!m.takePoint(Side::A)); // nothing below 0
    QCOMPARE(m.state().pointsA, 0);

    setPoints(m, 22, 20); // game over: +1 closed, -1 reopens it
    QCOMPARE(m.addPoint(Side::A, false), PointOutcome::Refused);
    QVERIFY(m.takePoint(Side::A));
    QCOMPARE(m.state().pointsA, 21);
    // After the take-back, 21-20 is open again and B scores normally.
    QCOMPARE(m.addPoint(Side::B, false), PointOutcome::Scored);
    QCOMPARE(m.state().pointsB, 21);

    QVERIFY(m.takePoint(Side::B)); // also while a countdown runs: no flag to pass
    setUp(m, [](MatchState& s) { s.gamesWonA = 2; }); // and after the match is over
    // Even with the match over, B's 20 falls to 19.
    QVERIFY(m.takePoint(Side::B));
    QCOMPARE(m.state().pointsB, 19);
}

void TestMatch::nextGameStoresRaisesAndRecounts()
{
    MatchEngine m;
    // 29-30 is a finished game at the cap, so closeGame accepts it.
    setPoints(m, 29, 30);
    setUp(m, [](MatchState& s) { s.server = Side::B; });
    QVERIFY(m.closeGame());
    // A reference to the engine's state, so later checks see recountGamesWon's changes.
    const MatchState& s = m.state();
    QCOMPARE(s.game, 2);
    QCOMPARE(s.pointsA, 0);
    QCOMPARE(s.pointsB, 0);
    QCOMPARE(s.gameScoreA[1], 29);
    QCOMPARE(s.gameScoreB[1], 30);
    // Server was set to B before closing and is kept into the new game.
    QCOMPARE(s.server, Side::B); // the last rally's winner serves first
    QCOMPARE(s.gamesWonB, 0); // recounting is the caller's next step
    m.recountGamesWon();
    QCOMPARE(s.gamesWonB, 1);
    QCOMPARE(s.gamesWonA, 0);
}

void TestMatch::nextGameRefusedWhenGameNotFinished()
{
    MatchEngine m;
    setPoints(m, 21, 20);
    const MatchState before = m.state();
    // 21-20 is unfinished: closing is refused and game, points and slots stay as they were.
    QVERIFY(!m.closeGame());
    QCOMPARE(m.state().game, before.game);
    QCOMPARE(m.state().pointsA, 21);
    QCOMPARE(m.state().gameScoreA, before.gameScoreA);
}

void TestMatch::nextGameNeverWritesOutsideTheSlots()
{
    // For game numbers outside the slots, closeGame refuses even a finished 21-0 and writes
    // nothing, slot 0 included.
    for (int game : {0, -3, 8, 100000}) {
        MatchEngine m;
        setUp(m, [&](MatchState& s) { s.game = game; });
        setPoints(m, 21, 0);
        QVERIFY(!m.closeGame());
        QCOMPARE(m.state().game, game);
        QCOMPARE(m.state().gameScoreA[0], 0);
    }
    MatchEngine m; // slot 7 is the last one written
    setUp(m, [](MatchState& s) { s.game = 7; });
    setPoints(m, 21, 0);
    // Closing game 7 writes slot 7 and moves the game number on to 8.
    QVERIFY(m.closeGame());
    QCOMPARE(m.state().gameScoreA[7], 21);
    QCOMPARE(m.state().game, 8);
}

void TestMatch::wholeMatchToThreeGames()
{
    MatchEngine m;
    // Each closeGames call closes the current game and recounts.
    closeGames(m, {{21, 15}});
    QCOMPARE(m.state().gamesWonA, 1);
    QVERIFY(!m.matchWon());
    QVERIFY(!m.isGameOrMatchOver());
    closeGames(m, {{18, 21}});
    QCOMPARE(m.state().gamesWonB, 1);
    QVERIFY(!m.matchWon());
    QCOMPARE(m.state().game, 3);
    // B wins 21-23 and leads two games to one, which wins the three-game match.
    closeGames(m, {{21, 23}});
    QVERIFY(m.matchWon());
    QVERIFY(isMatchWonBy(m.state(), Side::B, 3));
    QVERIFY(m.isGameOrMatchOver());
    // After the match no point is taken and the game number stays at 4.
    QCOMPARE(m.addPoint(Side::A, false), PointOutcome::Refused);
    QCOMPARE(m.state().game, 4);
}

void TestMatch::recountCountsOnlyFinishedSlots()
{
    MatchEngine m;
    setUp(m, [](MatchState& s) {
        s.gamesWonA = 5; // stale counts are replaced, never added to
        // Slots are indexed 0 to 7; slot 0, even holding 99, is not a game.
        s.gameScoreA = {0, 21, 10, 30, 0, 0, 0, 5};
        s.gameScoreB = {99, 10, 21, 29, 0, 0, 0, 3};
    });
    m.recountGamesWon();
    const MatchState& s = m.state();
    // The stale 5 is replaced: 21-10 and 30-29 give A two games.
    QCOMPARE(s.gamesWonA, 2); // 21-10 and 30-29; slot 0 is not a game
    // 10-21 gives B one game; 5-3 is unfinished and counts for nobody.
    QCOMPARE(s.gamesWonB, 1); // 10-21; 5-3 is unfinished
}

void TestMatch::clearMatchStartsFresh()
{
    MatchEngine m;
    closeGames(m, {{21, 10}, {21, 10}});
    setPoints(m, 3, 4);
    setUp(m, [](MatchState& s) { s.server = Side::B; });
    // Clearing resets game, points, slots and counts; the server is set by the separate call after
    // it.
    m.clearMatch();
    m.serveFromFirstServer();
    // A reference, so the checks after each later call read the updated state.
    const MatchState& s = m.state();
    QCOMPARE(s.game, 1);
    QCOMPARE(s.pointsA + s.pointsB + s.gamesWonA + s.gamesWonB, 0);
    for (int n = 1; n <= 7; ++n)
        QCOMPARE(s.gameScoreA[n] + s.gameScoreB[n], 0);
    // The first-serve flag starts as A, so A serves.
    QCOMPARE(s.server, Side::A);
    m.setFirstServeA(false);
    m.serveFromFirstServer();
    // With B as first server, serveFromFirstServer moves the serve to B.
    QCOMPARE(s.server, Side::B);
    setUp(m, [](MatchState& s) { s.game = 2; });
    // Game 2 is even, so parity gives the serve to the side that is not first server: A.
    m.serveFromParity();
    QCOMPARE(s.server, Side::A);
}

// Runs the tests without any application object.
QTEST_APPLESS_MAIN(TestMatch)
#include "tst_match.moc"
