#include <QtTest>

#include <cctype>

#include "scoreboard/match/countingscheme.h"
#include "scoreboard/match/matchengine.h"
#include "scoreboard/settings/settingkeys.h"

namespace {

QString scoreText(const MatchEngine& m)
{
    return QStringLiteral("%1-%2").arg(m.state().pointsA).arg(m.state().pointsB);
}

// Plays a match script of rallies that must all be accepted. "12a" gives A
// twelve rallies in a row, "4ab" four rounds of one to A and one to B, and
// "|" closes the game as the next-game command does. Each point that makes
// the in-game interval due is noted as "game:score".
void play(MatchEngine& m, const QByteArray& script, QStringList& intervals)
{
    for (const QByteArray& token : script.split(' ')) {
        if (token.isEmpty())
            continue;
        if (token == "|") {
            QVERIFY2(m.closeGame(), qPrintable(QStringLiteral("game %1 at %2").arg(m.state().game).arg(scoreText(m))));
            m.recountGamesWon();
            continue;
        }
        int digits = 0;
        while (digits < token.size() && std::isdigit(static_cast<unsigned char>(token[digits])))
            ++digits;
        const int rounds = digits ? token.left(digits).toInt() : 1;
        const QByteArray rallies = token.mid(digits);
        for (int i = 0; i < rounds; ++i) {
            for (char c : rallies) {
                const PointOutcome outcome = m.addPoint(c == 'a' ? Side::A : Side::B, false);
                QVERIFY2(outcome != PointOutcome::Refused,
                    qPrintable(
                        QStringLiteral("%1 refused at %2 in game %3").arg(c).arg(scoreText(m)).arg(m.state().game)));
                if (outcome == PointOutcome::TechTimeoutDue)
                    intervals << QStringLiteral("%1:%2").arg(m.state().game).arg(scoreText(m));
            }
        }
    }
}

// Plays out the games before `game` won by A and B in turn, so the match is
// still open however many games it has.
void reachGame(MatchEngine& m, int game)
{
    for (int n = 1; n < game; ++n) {
        const Side winner = n % 2 ? Side::A : Side::B;
        while (!m.isGameOrMatchOver())
            m.addPoint(winner, false);
        QVERIFY(m.closeGame());
        m.recountGamesWon();
    }
}

} // namespace

class TestCountingScheme : public QObject {
    Q_OBJECT
private slots:
    void lookupByName_data();
    void lookupByName();
    void gameUnderScheme_data();
    void gameUnderScheme();
    void wholeMatch_data();
    void wholeMatch();
};

void TestCountingScheme::lookupByName_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<bool>("known");
    for (const char* name : {"3x21", "3x15", "2x21+11", "1x21", "5x11"})
        QTest::newRow(name) << QByteArray(name) << QByteArray(name) << true;
    QTest::newRow("blanks around") << QByteArray(" 5x11\t") << QByteArray("5x11") << true;
    QTest::newRow("capital X") << QByteArray("3X15") << QByteArray("3x15") << true;
    QTest::newRow("empty") << QByteArray() << QByteArray("3x21") << false;
    QTest::newRow("no such scheme") << QByteArray("3x17") << QByteArray("3x21") << false;
    QTest::newRow("multiplication sign") << QByteArray("3\xc3\x97"
                                                       "15")
                                         << QByteArray("3x21") << false;
    QTest::newRow("prefix of a name") << QByteArray("2x21") << QByteArray("3x21") << false;
    QTest::newRow("name with more") << QByteArray("1x21+11") << QByteArray("3x21") << false;
}

void TestCountingScheme::lookupByName()
{
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, scheme);
    QFETCH(bool, known);
    bool found = !known;
    QCOMPARE(QByteArray(countingSchemeNamed(typed, &found).name), scheme);
    QCOMPARE(found, known);
    QCOMPARE(QByteArray(countingSchemeNamed(typed).name), scheme);
    QCOMPARE(QByteArray(defaultCountingScheme().name), QByteArray("3x21"));
    QCOMPARE(QByteArray(MatchEngine().scheme().name), QByteArray("3x21"));
    // A file without the key plays the default scheme.
    QCOMPARE(QByteArray(settingKey(Setting::Scoring).board.text), QByteArray(defaultCountingScheme().name));
}

// One game of a scheme from 0-0 to its end. The numbers are the Laws' (and
// the club formats'), written here independently of the scheme table.
void TestCountingScheme::gameUnderScheme_data()
{
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<int>("game");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("cap");
    QTest::addColumn<int>("interval"); // 0: no interval in this game
    QTest::addColumn<int>("games");
    QTest::addColumn<bool>("matchOver"); // after B wins this game, the games before split A, B, A...
    QTest::addColumn<int>("intervalSeconds");
    QTest::addColumn<int>("breakSeconds");
    QTest::newRow("3x21") << QByteArray("3x21") << 1 << 21 << 30 << 11 << 3 << false << 60 << 120;
    QTest::newRow("3x15") << QByteArray("3x15") << 1 << 15 << 21 << 8 << 3 << false << 60 << 120;
    QTest::newRow("2x21+11 game 2") << QByteArray("2x21+11") << 2 << 21 << 30 << 11 << 3 << false << 60 << 120;
    QTest::newRow("2x21+11 deciding") << QByteArray("2x21+11") << 3 << 11 << 15 << 6 << 3 << true << 60 << 120;
    QTest::newRow("1x21") << QByteArray("1x21") << 1 << 21 << 30 << 11 << 1 << true << 60 << 120;
    QTest::newRow("5x11 game 4") << QByteArray("5x11") << 4 << 11 << 15 << 0 << 5 << false << 60 << 60;
    QTest::newRow("5x11 deciding") << QByteArray("5x11") << 5 << 11 << 15 << 6 << 5 << true << 60 << 60;
}

void TestCountingScheme::gameUnderScheme()
{
    QFETCH(QByteArray, scheme);
    QFETCH(int, game);
    QFETCH(int, points);
    QFETCH(int, cap);
    QFETCH(int, interval);
    QFETCH(int, games);
    QFETCH(bool, matchOver);
    QFETCH(int, intervalSeconds);
    QFETCH(int, breakSeconds);

    bool known = false;
    MatchEngine m(countingSchemeNamed(scheme, &known));
    QVERIFY(known);
    QCOMPARE(m.matchFormat(), games);
    QCOMPARE(m.scheme().inGameIntervalSeconds, intervalSeconds);
    QCOMPARE(m.scheme().breakBetweenGamesSeconds, breakSeconds);
    for (int n = 1; n <= MatchState::SlotCount; ++n)
        QCOMPARE(isGameNumberVisible(n, m.matchFormat()), n <= games);
    QVERIFY(isStoredGameInRange(games + 1, m.matchFormat()));
    QVERIFY(!isStoredGameInRange(games + 2, m.matchFormat()));

    reachGame(m, game);
    QCOMPARE(m.state().game, game);
    QVERIFY(!m.matchWon());

    // Interval: A first to it at (interval - 1)-all is due, B joining is not.
    // Then on to (points - 1)-all without another.
    QStringList due;
    const auto score = [&](Side side) {
        const PointOutcome outcome = m.addPoint(side, false);
        QVERIFY2(outcome != PointOutcome::Refused, qPrintable(scoreText(m)));
        if (outcome == PointOutcome::TechTimeoutDue)
            due << scoreText(m);
    };
    const int toward = interval ? interval - 1 : points - 1;
    for (int i = 0; i < toward; ++i)
        score(Side::A);
    for (int i = 0; i < toward; ++i)
        score(Side::B);
    while (m.state().pointsB < points - 1) {
        score(Side::A);
        score(Side::B);
    }
    QCOMPARE(scoreText(m), QStringLiteral("%1-%1").arg(points - 1));
    QCOMPARE(due, interval ? QStringList{QStringLiteral("%1-%2").arg(interval).arg(interval - 1)} : QStringList{});

    // A lead of one at the game's points plays on; two ends the game.
    score(Side::A);
    QVERIFY(!m.isGameOrMatchOver());
    QVERIFY(!m.closeGame());
    score(Side::A);
    QVERIFY(m.isGameOrMatchOver());
    QCOMPARE(m.addPoint(Side::B, false), PointOutcome::Refused);

    // At (cap - 1)-all the next point wins.
    MatchState deuce = m.state();
    deuce.pointsA = cap - 1;
    deuce.pointsB = cap - 1;
    m.restore(deuce);
    QVERIFY(!m.isGameOrMatchOver());
    score(Side::B);
    QVERIFY(m.isGameOrMatchOver());
    QVERIFY(m.closeGame());
    QCOMPARE(m.state().gameScoreA[game], cap - 1);
    QCOMPARE(m.state().gameScoreB[game], cap);
    m.recountGamesWon();
    QCOMPARE(m.state().gamesWonB, (game - 1) / 2 + 1);

    // Either the match is over, or the next game starts at 0-0 and takes points.
    QCOMPARE(m.state().game, game + 1);
    QCOMPARE(scoreText(m), QStringLiteral("0-0"));
    QCOMPARE(m.matchWon(), matchOver);
    QCOMPARE(m.addPoint(Side::A, false) == PointOutcome::Refused, matchOver);
}

void TestCountingScheme::wholeMatch_data()
{
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("intervals");
    QTest::addColumn<QString>("finals");
    QTest::addColumn<char>("winner");
    // 29-29 to 30; the interval at 11 in every game, to whoever is first.
    QTest::newRow("3x21") << QByteArray("3x21") << QByteArray("20a 20b 9ab b | 21a | 10a 10b 11b")
                          << QStringList{"1:11-0", "2:11-0", "3:10-11"} << QStringLiteral("29-30 21-0 10-21") << 'B';
    // 14-14 to 16, 20-20 to 21, the interval at 8.
    QTest::newRow("3x15") << QByteArray("3x15") << QByteArray("14a 14b 2b | 14a 14b 6ab a | 7b 8a 7a")
                          << QStringList{"1:8-0", "2:8-0", "3:8-7"} << QStringLiteral("14-16 21-20 15-7") << 'A';
    // The deciding game to 11 with its interval at 6.
    QTest::newRow("2x21+11") << QByteArray("2x21+11") << QByteArray("21a | 21b | 5a 5b b 6a")
                             << QStringList{"1:11-0", "2:0-11", "3:5-6"} << QStringLiteral("21-0 0-21 11-6") << 'A';
    QTest::newRow("1x21") << QByteArray("1x21") << QByteArray("10a 10b 11b") << QStringList{"1:10-11"}
                          << QStringLiteral("10-21") << 'B';
    // To three games won: 10-10 to 12, 14-14 to 15, an interval only in the fifth.
    QTest::newRow("5x11") << QByteArray("5x11") << QByteArray("11a | 11b | 10a 10b 2a | 10a 10b 4ab b | 5a 5b a 5a")
                          << QStringList{"5:6-5"} << QStringLiteral("11-0 0-11 12-10 14-15 11-5") << 'A';
}

void TestCountingScheme::wholeMatch()
{
    QFETCH(QByteArray, scheme);
    QFETCH(QByteArray, script);
    QFETCH(QStringList, intervals);
    QFETCH(QString, finals);
    QFETCH(char, winner);

    MatchEngine m(countingSchemeNamed(scheme));
    QStringList due;
    play(m, script + " |", due);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(due, intervals);

    QStringList stored;
    for (int n = 1; n < m.state().game; ++n)
        stored << QStringLiteral("%1-%2").arg(m.state().gameScoreA[n]).arg(m.state().gameScoreB[n]);
    QCOMPARE(stored.join(' '), finals);

    QVERIFY(m.matchWon());
    QVERIFY(isMatchWonBy(m.state(), winner == 'A' ? Side::A : Side::B, m.matchFormat()));
    QCOMPARE(m.addPoint(Side::A, false), PointOutcome::Refused);
    QCOMPARE(m.addPoint(Side::B, false), PointOutcome::Refused);
    QCOMPARE(m.state().pointsA + m.state().pointsB, 0);
}

QTEST_APPLESS_MAIN(TestCountingScheme)
#include "tst_countingscheme.moc"
