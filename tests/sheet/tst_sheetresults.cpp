/*
 * Checks ResultsTable, which reads match journals from a folder or a list of paths and gives one
 * row per match as CSV or JSON. initTestCase fills the shared temporary folder with two journals,
 * a match played out and a damaged later one, named with JournalFolder::fileNameFor; the CSV, JSON
 * and extension tests all read that folder. The damaged journal must still give a row, while an
 * empty or missing file is left out and reported in the skipped list as its path followed by ": "
 * and a reason. A table that cannot be written must report an error and leave no file.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "scoreboard/journal/journalfolder.h"
#include "scoreboard/sheet/resultstable.h"
#include "tests/sheet/journalscript.h"

// A folder of two journals: a match played out, and a newer one whose
// journal has a garbage line in game 2 and a torn last line.
class TestSheetResults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void theCsvHasOneQuotedRowAMatch();
    void theJsonHasOneObjectAMatch();
    void theOutputKindFollowsTheExtension_data();
    void theOutputKindFollowsTheExtension();
    void journalsThatCannotBeReadAreLeftOut();
    void aTableThatCannotBeWrittenSaysWhy();

private:
    // Filled once in initTestCase and only read afterwards.
    QTemporaryDir m_folder;
};

namespace {

// Milliseconds in a day; the damaged journal starts one day after the played-out one.
constexpr qint64 Day = 24 * 3600 * 1000;

// Game 1 is ten AB pairs then eleven A, 21-10 to A; game 2 is five AB pairs then sixteen A, 21-5.
// Team A holds quotes and a comma so the CSV must quote it.
QByteArray playedOut()
{
    JournalScript script(
        {{QStringLiteral("nameA"), QStringLiteral("林丹")}, {QStringLiteral("nameB"), QStringLiteral("Lee Chong Wei")},
            {QStringLiteral("teamA"), QStringLiteral("Team \"Eagles\", Dalian")},
            {QStringLiteral("teamB"), QStringLiteral("Malaysia")}});
    script.rallies(QStringLiteral("AB").repeated(10) + QStringLiteral("A").repeated(11));
    script.nextGame();
    script.rallies(QStringLiteral("AB").repeated(5) + QStringLiteral("A").repeated(16));
    script.nextGame();
    return script.bytes();
}

// Game 1 is nineteen AB pairs then BB, 19-21 to B. Game 2 has five A, a line that is not JSON,
// three B and one A; tear(20) damages that last line, so the row shows game 2 at 5-3.
QByteArray damaged()
{
    JournalScript script(
        {{QStringLiteral("nameA"), QStringLiteral("陈清晨")}, {QStringLiteral("nameB"), QStringLiteral("Wang Lin")}},
        1797170400000 + Day);
    script.rallies(QStringLiteral("AB").repeated(19) + QStringLiteral("BB"));
    script.nextGame();
    script.rallies(QStringLiteral("AAAAA"));
    script.garbage("{\"t\": oops this is no JSON");
    script.rallies(QStringLiteral("BBB"));
    script.point(QLatin1Char('A'));
    script.tear(20);
    return script.bytes();
}

// A failed QVERIFY or QCOMPARE here returns only from this helper; the test is still marked
// failed. Comparing write's count with the size catches a short write.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// An unreadable path gives empty bytes rather than a failure.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestSheetResults::initTestCase()
{
    qputenv("TZ", "UTC");
    // The fixture is damaged as meant: one garbage line, the last one torn.
    const JournalReading reading = JournalReading::read(damaged());
    QCOMPARE(reading.notJson, 1);
    QVERIFY(reading.tornLastLine);
    // Named as the board names them and made newer first, so the order of
    // the rows comes from the names, not from when the files were made.
    write(m_folder.filePath(
              JournalFolder::fileNameFor(1797170400000 + Day, QStringLiteral("陈清晨"), QStringLiteral("Wang Lin"))),
        damaged());
    write(m_folder.filePath(
              JournalFolder::fileNameFor(1797170400000, QStringLiteral("Team Eagles"), QStringLiteral("Malaysia"))),
        playedOut());
}

void TestSheetResults::theCsvHasOneQuotedRowAMatch()
{
    QStringList skipped;
    // Both journals, the damaged one included, must be read without any being skipped.
    const ResultsTable table = ResultsTable::fromFolder(m_folder.path(), &skipped);
    QVERIFY(skipped.isEmpty());
    // Starts with the UTF-8 byte order mark and ends each line with CRLF. The field with a comma
    // and quotes is wrapped in quotes with each inner quote doubled. The winner column holds the
    // played-out match's team A name and is empty for the unfinished one.
    const QByteArray expected
        = "\xEF\xBB\xBF"
          "start,end,duration,teamA,teamB,playersA,playersB,scheme,game1,game2,winner,ending\r\n"
          "2026-12-13 14:00:30,2026-12-13 14:28:40,0:28:10,\"Team \"\"Eagles\"\", Dalian\",Malaysia,"
          "林丹,Lee Chong Wei,3x21,21-10,21-5,\"Team \"\"Eagles\"\", Dalian\",played\r\n"
          "2026-12-14 14:00:30,2026-12-14 14:24:10,0:23:40,,,陈清晨,Wang Lin,3x21,19-21,5-3,,unfinished\r\n";
    QCOMPARE(table.csv(), expected);
}

void TestSheetResults::theJsonHasOneObjectAMatch()
{
    QStringList skipped;
    const QByteArray json = ResultsTable::fromFolder(m_folder.path(), &skipped).json();
    QJsonParseError error;
    const QJsonArray rows = QJsonDocument::fromJson(json, &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(rows.size(), 2);
    // Rows come in the CSV's order, played-out match first, as the file names order them.
    const QJsonObject played = rows[0].toObject();
    QCOMPARE(played.value(QStringLiteral("teamA")).toString(), QStringLiteral("Team \"Eagles\", Dalian"));
    QCOMPARE(played.value(QStringLiteral("playersB")).toString(), QStringLiteral("Lee Chong Wei"));
    QCOMPARE(
        played.value(QStringLiteral("games")).toArray(), (QJsonArray{QStringLiteral("21-10"), QStringLiteral("21-5")}));
    QCOMPARE(played.value(QStringLiteral("winner")).toString(), QStringLiteral("Team \"Eagles\", Dalian"));
    QCOMPARE(played.value(QStringLiteral("ending")).toString(), QStringLiteral("played"));
    QCOMPARE(played.value(QStringLiteral("duration")).toString(), QStringLiteral("0:28:10"));
    const QJsonObject torn = rows[1].toObject();
    QCOMPARE(torn.value(QStringLiteral("playersA")).toString(), QStringLiteral("陈清晨"));
    QCOMPARE(
        torn.value(QStringLiteral("games")).toArray(), (QJsonArray{QStringLiteral("19-21"), QStringLiteral("5-3")}));
    QCOMPARE(torn.value(QStringLiteral("winner")).toString(), QString());
    QCOMPARE(torn.value(QStringLiteral("ending")).toString(), QStringLiteral("unfinished"));
    QCOMPARE(torn.value(QStringLiteral("start")).toString(), QStringLiteral("2026-12-14 14:00:30"));
}

void TestSheetResults::theOutputKindFollowsTheExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("json");
    QTest::newRow("csv") << QStringLiteral("results.csv") << false;
    QTest::newRow("json") << QStringLiteral("results.json") << true;
    // The extension is matched without regard to case.
    QTest::newRow("JSON in capitals") << QStringLiteral("RESULTS.JSON") << true;
}

void TestSheetResults::theOutputKindFollowsTheExtension()
{
    QFETCH(QString, name);
    QFETCH(bool, json);
    QStringList skipped;
    const ResultsTable table = ResultsTable::fromFolder(m_folder.path(), &skipped);
    QTemporaryDir out;
    QString error;
    QVERIFY2(table.write(out.filePath(name), &error), qPrintable(error));
    // The written file must hold exactly what csv() or json() returns.
    QCOMPARE(readAll(out.filePath(name)), json ? table.json() : table.csv());
}

void TestSheetResults::journalsThatCannotBeReadAreLeftOut()
{
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty.jsonl"));
    write(empty, "\n\n");
    const QString missing = folder.filePath(QStringLiteral("missing.jsonl"));
    const QString good = folder.filePath(QStringLiteral("good.jsonl"));
    write(good, playedOut());
    QStringList skipped;
    // The paths are given empty, missing, good; the two bad ones are skipped in that order and the
    // good one is the only row.
    const ResultsTable table = ResultsTable::fromJournals({empty, missing, good}, &skipped);
    QCOMPARE(table.matches().size(), 1);
    QCOMPARE(table.matches()[0].nameA, QStringLiteral("林丹"));
    QCOMPARE(skipped.size(), 2);
    // Each skipped entry begins with the path and ": ", with the reason after.
    QVERIFY2(skipped[0].startsWith(empty + QStringLiteral(": ")), qPrintable(skipped[0]));
    QVERIFY2(skipped[1].startsWith(missing + QStringLiteral(": ")), qPrintable(skipped[1]));
}

void TestSheetResults::aTableThatCannotBeWrittenSaysWhy()
{
    QTemporaryDir folder;
    write(folder.filePath(QStringLiteral("file")), "not a folder");
    QStringList skipped;
    const ResultsTable table = ResultsTable::fromFolder(m_folder.path(), &skipped);
    // One path lies under a plain file and one under a folder that does not exist; each must fail
    // with a message and leave nothing behind.
    for (const QString& path : {QStringLiteral("file/results.csv"), QStringLiteral("gone/results.json")}) {
        QString error;
        QVERIFY(!table.write(folder.filePath(path), &error));
        QVERIFY2(!error.isEmpty(), qPrintable(path));
        QVERIFY(!QFileInfo::exists(folder.filePath(path)));
    }
}

QTEST_MAIN(TestSheetResults)
#include "tst_sheetresults.moc"
