#include <QtTest>

#include "scoreboard/sheet/matchrecord.h"
#include "scoreboard/sheet/sheetstatistics.h"
#include "tests/sheet/journalscript.h"

// Points on each serve and the longest runs, on games short enough to
// count by hand. A serves first.
class TestSheetStatistics : public QObject {
    Q_OBJECT
private slots:
    void countedFromTheRallies_data();
    void countedFromTheRallies();
    void eachGameHasItsOwnRuns();
};

namespace {

// One character an event: A or B a rally won, y a warning to A, r a fault
// of A (its rally to B), - the −1 on the last rally's winner, u an undo,
// s the serve handed over.
JournalReading played(const QString& events)
{
    JournalScript script(
        {{QStringLiteral("nameA"), QStringLiteral("林丹")}, {QStringLiteral("nameB"), QStringLiteral("Lee")}});
    QChar last;
    for (const QChar c : events) {
        if (c == QLatin1Char('A') || c == QLatin1Char('B')) {
            script.point(c);
            last = c;
        } else if (c == QLatin1Char('y') || c == QLatin1Char('r')) {
            script.card(QLatin1Char('A'), c == QLatin1Char('r'));
        } else if (c == QLatin1Char('-')) {
            script.minus(last);
        } else if (c == QLatin1Char('u')) {
            script.undo();
        } else if (c == QLatin1Char('s')) {
            script.serve();
        }
    }
    return JournalReading::read(script.bytes());
}

} // namespace

void TestSheetStatistics::countedFromTheRallies_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<QList<int>>("expected"); // A own, A other, B own, B other, A run, B run
    QTest::newRow("no rally") << QString() << QList<int>{0, 0, 0, 0, 0, 0};
    // A serves, wins twice; B breaks and wins three on its own serve; A breaks back.
    QTest::newRow("both serve") << QStringLiteral("AABBBA") << QList<int>{2, 1, 2, 1, 2, 3};
    QTest::newRow("a warning breaks no run") << QStringLiteral("AAyAB") << QList<int>{3, 0, 0, 1, 3, 1};
    // The fault's rally goes to B on A's serve; B then serves.
    QTest::newRow("a fault is B's rally") << QStringLiteral("AArB") << QList<int>{2, 0, 1, 1, 2, 2};
    // B's point is taken off and the serve goes back to A.
    QTest::newRow("the −1 takes the rally off") << QStringLiteral("AAB-B") << QList<int>{2, 0, 0, 1, 2, 1};
    QTest::newRow("an undone rally is not counted") << QStringLiteral("AABuBB") << QList<int>{2, 0, 1, 1, 2, 2};
    // 交换发球权 before a rally: B serves the next one and wins it.
    QTest::newRow("the serve handed over") << QStringLiteral("AsB") << QList<int>{1, 0, 1, 0, 1, 1};
}

void TestSheetStatistics::countedFromTheRallies()
{
    QFETCH(QString, events);
    QFETCH(QList<int>, expected);
    const MatchRecord record = MatchRecord::fromJournal(played(events));
    const SheetStatistics statistics(record);
    const QList<int> counted{statistics.pointsOnOwnServe(0), statistics.pointsOnOpponentServe(0),
        statistics.pointsOnOwnServe(1), statistics.pointsOnOpponentServe(1), statistics.longestRun(0, 0),
        statistics.longestRun(1, 0)};
    QCOMPARE(counted, expected);
    // Every point on the board is a rally on one serve or the other.
    QCOMPARE(counted[0] + counted[1], record.games[0].a);
    QCOMPARE(counted[2] + counted[3], record.games[0].b);
}

void TestSheetStatistics::eachGameHasItsOwnRuns()
{
    JournalScript script(
        {{QStringLiteral("nameA"), QStringLiteral("A")}, {QStringLiteral("nameB"), QStringLiteral("B")}});
    // Game 1 ends on five to A; game 2 opens with two more: no run of seven.
    script.rallies(QStringLiteral("BA").repeated(16) + QStringLiteral("BBB") + QStringLiteral("AAAAA"));
    script.nextGame();
    script.rallies(QStringLiteral("AABBBB"));
    const MatchRecord record = MatchRecord::fromJournal(JournalReading::read(script.bytes()));
    QCOMPARE(record.games[0].score(), QStringLiteral("21-19"));
    const SheetStatistics statistics(record);
    QCOMPARE(statistics.longestRun(0, 0), 5);
    QCOMPARE(statistics.longestRun(1, 0), 3);
    QCOMPARE(statistics.longestRun(0, 1), 2);
    QCOMPARE(statistics.longestRun(1, 1), 4);
    // Game 2 is served first by game 1's winner.
    QCOMPARE(record.games[1].firstServer, 0);
    QCOMPARE(record.games[1].rallies.first().server, 0);
}

QTEST_MAIN(TestSheetStatistics)
#include "tst_sheetstatistics.moc"
