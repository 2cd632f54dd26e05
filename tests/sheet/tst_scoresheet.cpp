/*
 * Checks the score sheet built from a match journal. JournalReading::read parses the journal
 * bytes, MatchRecord::fromJournal turns the reading into games, rallies and incidents, and
 * ScoreSheet::pdf or ScoreSheet::writePdf renders the result as a PDF. QtTest runs initTestCase
 * before the other slots, and it writes one PDF of the whole sample match and keeps its pdftotext
 * text in m_wholeMatchText, which the text-layer tests only search. Other tests build their own
 * journals with JournalScript or cut the sample one, then check the record, the PDF's first and
 * last bytes, or word boxes read back with pdftotext -bbox. TZ is set to UTC before any sheet is
 * written, so printed times do not depend on the machine.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "scoreboard/sheet/matchrecord.h"
#include "scoreboard/sheet/scoresheet.h"
#include "tests/sheet/samplematches.h"

// The sheet as a reader gets it back: what pdftotext reads from the PDF's
// text layer, and where on the page each word lies.
class TestScoreSheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void theMatchIsReadAsTheRefereeSawIt();
    void theTimesOfGamesAndBreaks();
    void theTextLayerGivesBackWhatIsPrinted_data();
    void theTextLayerGivesBackWhatIsPrinted();
    void whatWasTakenBackIsNotPrinted();
    void theLongestGamesFitTheirPage();
    void aJournalWithoutItsHeaderStillGivesASheet();
    void oddJournalsStillGiveASheet_data();
    void oddJournalsStillGiveASheet();
    void theEndingIsNamed_data();
    void theEndingIsNamed();
    void aSheetThatCannotBeWrittenSaysWhy_data();
    void aSheetThatCannotBeWrittenSaysWhy();

private:
    // Holds every PDF the tests write; QTemporaryDir removes the folder and its files when the
    // test object is destroyed.
    QTemporaryDir m_folder;
    // Filled once in initTestCase and only read afterwards; initTestCase fails if it comes back
    // empty.
    QString m_wholeMatchText;
};

namespace {

// Runs pdftotext with the given arguments and returns its standard output decoded as UTF-8. A
// process that fails to start, runs past 60 seconds or exits non-zero gives an empty string, so
// callers see empty text rather than an error.
QString pdftotext(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The trailing "-" sends the text to standard output, and -enc UTF-8 keeps the Chinese text intact
// through fromUtf8.
QString sheetText(const QString& pdf)
{
    return pdftotext({QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
}

} // namespace

void TestScoreSheet::initTestCase()
{
    // Sheets print the board's local time; the tests fix it.
    qputenv("TZ", "UTC");
    // Stops the run early with an install hint when pdftotext is not on PATH, since every text
    // check depends on it.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
        "pdftotext is missing: scripts/install-deps.sh installs poppler-utils");
    const QString pdf = m_folder.filePath(QStringLiteral("whole.pdf"));
    QString error;
    // On failure, qPrintable(error) shows writePdf's own reason in the test log.
    QVERIFY2(ScoreSheet::writePdf(JournalReading::read(SampleMatches::wholeMatch()), pdf, &error), qPrintable(error));
    m_wholeMatchText = sheetText(pdf);
    // Empty text means pdftotext failed or the PDF has no text layer; either way every later text
    // check would be meaningless.
    QVERIFY(!m_wholeMatchText.isEmpty());
}

void TestScoreSheet::theMatchIsReadAsTheRefereeSawIt()
{
    const MatchRecord record = MatchRecord::fromJournal(JournalReading::read(SampleMatches::wholeMatch()));
    QCOMPARE(record.games.size(), 3);
    QCOMPARE(record.games[0].score(), QStringLiteral("21-19"));
    QCOMPARE(record.games[1].score(), QStringLiteral("15-21"));
    QCOMPARE(record.games[2].score(), QStringLiteral("11-8"));
    QCOMPARE(record.games[0].winner, 0);
    QCOMPARE(record.games[1].winner, 1);
    // Game 3 stopped at 11-8 with no winner, so its winner field is -1.
    QCOMPARE(record.games[2].winner, -1);
    // The retirement of side 1 gives the match to side 0 although the finished games stand at one
    // each.
    QCOMPARE(record.ending, MatchRecord::Retired);
    QCOMPARE(record.endingSide, 1);
    QCOMPARE(record.winner, 0);
    QCOMPARE(record.shuttles, 9);
    // Game 1: 40 rallies and the warning's column; the undone point is gone.
    QCOMPARE(record.games[0].rallies.size(), 41);
    // Game 2: B's 21st came from the fault, on the column of A's card.
    const SheetRally fault = record.games[1].rallies.last();
    QCOMPARE(fault.winner, 1);
    QCOMPARE(fault.cardSide, 0);
    // The red flag and cardSide 0 mark the rally as given away by A's card; winner 1 and b of 21
    // show it scored for B.
    QVERIFY(fault.red);
    QCOMPARE(fault.b, 21);
    // Every rally's server is the winner of the rally before, as the rules have it.
    for (const SheetGame& game : record.games)
        for (qsizetype i = 1; i < game.rallies.size(); ++i)
            if (game.rallies[i - 1].winner >= 0)
                QCOMPARE(game.rallies[i].server, game.rallies[i - 1].winner);
    // Only the kinds are collected, so a wrong order or count shows up as a single list
    // comparison.
    QList<SheetIncident::Kind> kinds;
    for (const SheetIncident& incident : record.incidents)
        kinds << incident.kind;
    QCOMPARE(kinds,
        (QList<SheetIncident::Kind>{SheetIncident::Technical, SheetIncident::YellowCard, SheetIncident::Interval,
            SheetIncident::Technical, SheetIncident::RedCard, SheetIncident::Interval, SheetIncident::Technical,
            SheetIncident::Suspension, SheetIncident::Note}));
    // Cards at the score on the board when shown.
    QCOMPARE(record.incidents[1].a, 11);
    QCOMPARE(record.incidents[1].b, 10);
    // Index 4 is the red card, shown at 15-20, one rally before the fault's rally took B to 21.
    QCOMPARE(record.incidents[4].a, 15);
    QCOMPARE(record.incidents[4].b, 20);
}

void TestScoreSheet::theTimesOfGamesAndBreaks()
{
    const QByteArray journal = SampleMatches::wholeMatch();
    const MatchRecord record = MatchRecord::fromJournal(JournalReading::read(journal));
    // Read a second time only for the raw event times, which record.start and record.end must
    // equal exactly.
    const JournalReading reading = JournalReading::read(journal);
    QCOMPARE(record.start, reading.events.first().t);
    QCOMPARE(record.end, reading.events.last().t);
    // A game starts when its interval ends and ends at its last rally.
    QCOMPARE(record.games[1].start - record.games[0].end, qint64(10 + 120) * 1000);
    // Lengths are in milliseconds. Index 2 is the interval after game 1, 120 s, so the other 10 s
    // of the 130 s gap between games pass between game 1's last rally and that interval.
    QCOMPARE(record.incidents[2].lengthMs(), 120 * 1000);
    // Index 5 is the interval after game 2.
    QCOMPARE(record.incidents[5].lengthMs(), 105 * 1000);
    // Index 7 is the suspension: 200 s, the span the sheet prints as 0:03:20.
    QCOMPARE(record.incidents[7].lengthMs(), 200 * 1000);
    // The retirement closes game 3, so the match and that game end at the same time.
    QCOMPARE(record.games[2].end, record.end);
}

// Each row is a phrase that must appear whole in the simplified text layer; rows mixing Chinese
// and Latin check that both scripts come back joined in one run.
void TestScoreSheet::theTextLayerGivesBackWhatIsPrinted_data()
{
    QTest::addColumn<QString>("printed");
    QTest::newRow("a Chinese name") << QStringLiteral("林丹");
    QTest::newRow("a Latin name") << QStringLiteral("Lee Chong Wei");
    QTest::newRow("the match's name") << QStringLiteral("全国锦标赛 男子单打决赛");
    // Checks that the digits either side of the x stay joined to it in the text layer.
    QTest::newRow("the scheme, digits after an x") << QStringLiteral("3x21");
    QTest::newRow("game 1") << QStringLiteral("21-19");
    QTest::newRow("game 2") << QStringLiteral("15-21");
    QTest::newRow("game 3") << QStringLiteral("11-8");
    QTest::newRow("the yellow card") << QStringLiteral("黄牌 (警告) B Lee Chong Wei 第1局 11-10");
    QTest::newRow("the red card") << QStringLiteral("红牌 (违例) A 林丹 第2局 15-20");
    QTest::newRow("the retirement") << QStringLiteral("B Lee Chong Wei 退赛 第3局 11-8");
    QTest::newRow("the winner") << QStringLiteral("胜方 A 林丹 1-1");
    QTest::newRow("the injury stop") << QStringLiteral("中断 0:03:20");
    QTest::newRow("the interval") << QStringLiteral("局间休息");
    QTest::newRow("the note") << QStringLiteral("B 右膝受伤, 医疗暂停");
    QTest::newRow("the shuttles") << QStringLiteral("用球 9");
    QTest::newRow("the date") << QStringLiteral("2026-12-13");
}

void TestScoreSheet::theTextLayerGivesBackWhatIsPrinted()
{
    QFETCH(QString, printed);
    // simplified() folds pdftotext's line breaks and runs of spaces into single spaces, so a
    // phrase split across lines still matches.
    const QString text = m_wholeMatchText.simplified();
    // On failure the whole text read back is printed.
    QVERIFY2(text.contains(printed), qPrintable(text));
}

void TestScoreSheet::whatWasTakenBackIsNotPrinted()
{
    // Scores that exist only through events taken back in the journal must not reach the sheet.
    QVERIFY(!m_wholeMatchText.contains(QStringLiteral("11-9")));
    QVERIFY(!m_wholeMatchText.contains(QStringLiteral("12-10")));
    // No look-alike radical stands in for an ideograph.
    static const QRegularExpression radical(QStringLiteral("[\\x{2E80}-\\x{2FDF}]"));
    // The range holds the CJK Radicals Supplement and Kangxi Radicals blocks; any character from
    // it in the text layer fails the test.
    QVERIFY(!m_wholeMatchText.contains(radical));
}

// 59 rallies a game, long names: every word on one page, none past its edge.
void TestScoreSheet::theLongestGamesFitTheirPage()
{
    const QString pdf = m_folder.filePath(QStringLiteral("longest.pdf"));
    QString error;
    QVERIFY2(ScoreSheet::writePdf(JournalReading::read(SampleMatches::longestMatch()), pdf, &error), qPrintable(error));
    // -bbox makes pdftotext print an XHTML list of pages and words, each word with its box in page
    // units.
    const QString boxes = pdftotext({QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // A single <page element means the longest match still fits on one page.
    QCOMPARE(boxes.count(QStringLiteral("<page ")), 1);
    // The first page's size; both numbers become the bounds every word is checked against.
    static const QRegularExpression page(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
    const QRegularExpressionMatch size = page.match(boxes);
    QVERIFY(size.hasMatch());
    const double width = size.captured(1).toDouble();
    const double height = size.captured(2).toDouble();
    // The sheet is laid out landscape.
    QVERIFY(width > height);
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QStringList words;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch w = it.next();
        // Only each word's right and bottom edges are checked against the page; a word past either
        // fails, named in the message.
        QVERIFY2(w.captured(3).toDouble() <= width && w.captured(4).toDouble() <= height, qPrintable(w.captured(5)));
        words << w.captured(5);
    }
    // Every score of both rows of all three games, 1 to 30 and 1 to 29.
    for (int points = 1; points <= 29; ++points)
        QVERIFY2(words.count(QString::number(points)) >= 6, qPrintable(QString::number(points)));
    // 30 is reached only by the winning row of each game, so it appears exactly once per game.
    QCOMPARE(words.count(QStringLiteral("30")), 3);
    // Multi-word names and the team are checked on the plain text layer, where one phrase's words
    // stay joined, unlike the -bbox word list.
    const QString text = sheetText(pdf).simplified();
    for (const QString& shown : {QStringLiteral("CHEN Qingchen / JIA Yifan"), QStringLiteral("陈清晨 / 贾一凡"),
             QStringLiteral("30-29"), QStringLiteral("29-30"), QStringLiteral("江苏队")})
        QVERIFY2(text.contains(shown), qPrintable(shown));
}

void TestScoreSheet::aJournalWithoutItsHeaderStillGivesASheet()
{
    QByteArray journal = SampleMatches::wholeMatch();
    // Drops everything up to and including the first newline, the header line, which the reading
    // then reports as absent.
    journal = journal.mid(journal.indexOf('\n') + 1);
    const JournalReading reading = JournalReading::read(journal);
    QVERIFY(!reading.header);
    QString error;
    const QByteArray pdf = ScoreSheet::pdf(reading, &error);
    // A PDF must begin with %PDF; if it does not, error says why.
    QVERIFY2(pdf.startsWith("%PDF"), qPrintable(error));
    const MatchRecord record = MatchRecord::fromJournal(reading);
    QCOMPARE(record.games.size(), 3);
    QCOMPARE(record.games[2].score(), QStringLiteral("11-8"));
    // Without the header's names, side 0 is named by its letter alone.
    QCOMPARE(record.sideName(0), QStringLiteral("A"));
}

// Lines a hand edit or a bug could leave, each after a header and one
// rally: the sheet shows what it can and never falls over.
void TestScoreSheet::oddJournalsStillGiveASheet_data()
{
    // Each row appends one odd line to a journal of a header and one rally for A; score is the
    // last game's score afterwards.
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("score"); // of the last game
    // All rows share one timestamp field, so only the rest of each line varies.
    const QByteArray t = "\"t\":1797170500000";
    QTest::newRow("a side that is neither")
        << "{" + t + ",\"n\":2,\"type\":\"point\",\"side\":\"C\",\"game\":1,\"a\":1,\"b\":1}\n"
        << QStringLiteral("1-1");
    // A card naming no side changes no score, so game 1 stays at A's one rally, 1-0.
    QTest::newRow("a card for nobody") << "{" + t + ",\"n\":2,\"type\":\"card\",\"card\":\"red\"}\n"
                                       << QStringLiteral("1-0");
    // The game event still closes game 1, so the last game is a new empty one at 0-0; the same
    // holds for the row with fields of the wrong kind.
    QTest::newRow("a game closed without its score") << "{" + t + ",\"n\":2,\"type\":\"game\"}\n"
                                                     << QStringLiteral("0-0");
    QTest::newRow("a break ended that never began")
        << "{" + t + ",\"n\":2,\"type\":\"breakEnd\",\"break\":\"interval\"}\n"
        << QStringLiteral("1-0");
    QTest::newRow("play resumed that never stopped") << "{" + t + ",\"n\":2,\"type\":\"resume\",\"seconds\":5}\n"
                                                     << QStringLiteral("1-0");
    // The minus line's own a and b become the board score, so b of -1 prints as 1--1.
    QTest::newRow("a point taken below nothing")
        << "{" + t + ",\"n\":2,\"type\":\"minus\",\"side\":\"B\",\"a\":1,\"b\":-1}\n"
        << QStringLiteral("1--1");
    // Undoing event 1, the only rally, leaves 0-0.
    QTest::newRow("every event undone") << "{" + t + ",\"n\":2,\"type\":\"undo\",\"undoes\":1}\n"
                                        << QStringLiteral("0-0");
    // The out-of-range game number and score do not stop the reading; the score prints as given.
    QTest::newRow("scores past any game")
        << "{" + t + ",\"n\":2,\"type\":\"point\",\"side\":\"A\",\"game\":99,\"a\":999999}\n"
        << QStringLiteral("999999-0");
    QTest::newRow("fields of the wrong kind")
        << "{" + t + ",\"n\":2,\"type\":\"game\",\"closed\":\"21-19\",\"winner\":[1]}\n"
        << QStringLiteral("0-0");
}

void TestScoreSheet::oddJournalsStillGiveASheet()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, score);
    JournalScript script(
        {{QStringLiteral("nameA"), QStringLiteral("林丹")}, {QStringLiteral("nameB"), QStringLiteral("Lee")}});
    script.point(QLatin1Char('A'));
    const JournalReading reading = JournalReading::read(script.bytes() + lines);
    // skipped() of 0 means each odd line is read as a valid line, not dropped.
    QCOMPARE(reading.skipped(), 0);
    QCOMPARE(MatchRecord::fromJournal(reading).games.last().score(), score);
    QString error;
    const QByteArray pdf = ScoreSheet::pdf(reading, &error);
    // Both the %PDF header and the %%EOF trailer must be there, so a truncated PDF fails too.
    QVERIFY2(pdf.startsWith("%PDF") && pdf.endsWith("%%EOF\n"), qPrintable(error));
}

void TestScoreSheet::theEndingIsNamed_data()
{
    // how is the ending recorded against side B (empty for none), rallies the count of ABABABA
    // letters played, printed the phrase the sheet must show and key the expected endingKey.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("rallies");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("key");
    QTest::newRow("walkover, naming who did not come")
        << QStringLiteral("walkover") << 0 << QStringLiteral("不战而胜 (B Lee 未到场)") << QStringLiteral("walkover");
    QTest::newRow("disqualified") << QStringLiteral("disqualified") << 7
                                  << QStringLiteral("B Lee 取消比赛资格 第1局 4-3") << QStringLiteral("disqualified");
    // Seven rallies ABABABA give 4-3 to A in game 1.
    QTest::newRow("retired") << QStringLiteral("retired") << 7 << QStringLiteral("B Lee 退赛 第1局 4-3")
                             << QStringLiteral("retired");
    QTest::newRow("not ended at all") << QString() << 7 << QStringLiteral("比赛未完成") << QStringLiteral("unfinished");
}

void TestScoreSheet::theEndingIsNamed()
{
    QFETCH(QString, how);
    QFETCH(int, rallies);
    QFETCH(QString, printed);
    QFETCH(QString, key);
    JournalScript script(
        {{QStringLiteral("nameA"), QStringLiteral("林丹")}, {QStringLiteral("nameB"), QStringLiteral("Lee")}});
    // left(rallies) keeps the first rallies letters, so 0 plays no rally at all.
    script.rallies(QStringLiteral("ABABABA").left(rallies));
    if (!how.isEmpty())
        script.end(how, QLatin1Char('B'));
    const JournalReading reading = JournalReading::read(script.bytes());
    const MatchRecord record = MatchRecord::fromJournal(reading);
    QCOMPARE(record.endingKey(), key);
    QCOMPARE(record.winner, how.isEmpty() ? -1 : 0);
    // The key names the file, one PDF per row in the shared folder.
    const QString pdf = m_folder.filePath(key + QStringLiteral(".pdf"));
    QString error;
    QVERIFY2(ScoreSheet::writePdf(reading, pdf, &error), qPrintable(error));
    const QString text = sheetText(pdf).simplified();
    QVERIFY2(text.contains(printed), qPrintable(text));
    // The winner line appears only when the match has an ending.
    QCOMPARE(text.contains(QStringLiteral("胜方 A 林丹")), !how.isEmpty());
}

void TestScoreSheet::aSheetThatCannotBeWrittenSaysWhy_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("a folder that is not there") << QStringLiteral("gone/sheet.pdf");
    QTest::newRow("a folder that is a file") << QStringLiteral("file/sheet.pdf");
}

void TestScoreSheet::aSheetThatCannotBeWrittenSaysWhy()
{
    QFETCH(QString, path);
    QTemporaryDir folder;
    // A plain file named "file" makes the path file/sheet.pdf point under a file, not a folder.
    QFile file(folder.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QString error;
    // writePdf must return false and fill error for both rows.
    QVERIFY(!ScoreSheet::writePdf(JournalReading::read(SampleMatches::wholeMatch()), folder.filePath(path), &error));
    QVERIFY(!error.isEmpty());
    // No partial PDF may be left at the path after the failure.
    QVERIFY(!QFileInfo::exists(folder.filePath(path)));
}

QTEST_MAIN(TestScoreSheet)
#include "tst_scoresheet.moc"
