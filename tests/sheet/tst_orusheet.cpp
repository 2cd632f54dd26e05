/*
 * Runs the oru_sheet program as a separate process on journals that SampleMatches writes into a
 * temporary working folder. Each test checks the exit code, the text on stderr, and the first and
 * last bytes of any file the program writes. initTestCase must run first, because every exitCodes
 * row uses its relative paths. A row that checks a file removes it at the end. The last test
 * builds its own folder to show that a results scan skips a journal it cannot read and still
 * writes the other rows.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/sheet/samplematches.h"

// oru_sheet run as the tournament desk runs it: what it writes, what it
// says on stderr and the code it exits with.
class TestOruSheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exitCodes_data();
    void exitCodes();
    void anUnreadableJournalInTheFolderIsSkippedAndSaid();

private:
    QTemporaryDir m_folder;
};

namespace {

// The defaults stand for a run that did not finish normally: an exit code of -1 matches no row's
// expected code.
struct Run {
    int exitCode = -1;
    QString stderrText;
};

Run oruSheet(const QStringList& args, const QString& workingFolder)
{
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    // The program path comes from the ORU_SHEET macro; relative arguments such as match.jsonl
    // resolve against the working folder set above.
    process.start(QStringLiteral(ORU_SHEET), args);
    // Waits up to 60 seconds. A timeout or a crash returns the default Run, so the exit-code check
    // fails and stderr is empty.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // stderr is decoded as UTF-8 so that paths holding Chinese names compare with QString text.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed open ends this helper through QVERIFY and marks the running test as failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The working folder holds: match.jsonl (the whole sample match), empty.jsonl
// (no line of a match), matches/ (both, and a regular file "file").
void TestOruSheet::initTestCase()
{
    QVERIFY(m_folder.isValid());
    write(m_folder.filePath(QStringLiteral("match.jsonl")), SampleMatches::wholeMatch());
    // Holds one line that is not a match event, so reading it finds no match; "empty" refers to
    // matches, not bytes.
    write(m_folder.filePath(QStringLiteral("empty.jsonl")), "garbage\n");
    // A regular file used where a folder is expected, both as a results folder and as the parent
    // of an output path.
    write(m_folder.filePath(QStringLiteral("file")), "a file, not a folder");
    QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("matches")));
    // The same sample match under a file name in the folder's naming form, so the results rows
    // have exactly one match to report.
    write(m_folder.filePath(QStringLiteral("matches/20261213T140030Z 林丹 vs Lee Chong Wei.jsonl")),
        SampleMatches::wholeMatch());
}

void TestOruSheet::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on stderr
    QTest::addColumn<QString>("written"); // the file there afterwards, if any
    // Only the start of the usage text is matched, as a substring of stderr.
    const QString usage = QStringLiteral("usage: oru_sheet");
    const QString pdf = QStringLiteral("sheet.pdf");
    QTest::newRow("a sheet") << QStringList{QStringLiteral("match.jsonl"), QStringLiteral("-o"), pdf} << 0 << QString()
                             << pdf;
    QTest::newRow("results as CSV") << QStringList{QStringLiteral("--results"), QStringLiteral("matches"),
        QStringLiteral("-o"), QStringLiteral("r.csv")}
                                    << 0 << QString() << QStringLiteral("r.csv");
    QTest::newRow("results as JSON, options first") << QStringList{QStringLiteral("-o"), QStringLiteral("r.json"),
        QStringLiteral("--results"), QStringLiteral("matches")}
                                                    << 0 << QString() << QStringLiteral("r.json");
    // Exit code 1 covers every argument error, from no arguments at all to an unknown output
    // extension, and each prints the usage line.
    QTest::newRow("nothing") << QStringList{} << 1 << usage << QString();
    QTest::newRow("no output") << QStringList{QStringLiteral("match.jsonl")} << 1 << usage << QString();
    QTest::newRow("-o without its path") << QStringList{QStringLiteral("match.jsonl"), QStringLiteral("-o")} << 1
                                         << usage << QString();
    QTest::newRow("two journals") << QStringList{QStringLiteral("match.jsonl"), QStringLiteral("empty.jsonl"),
        QStringLiteral("-o"), pdf} << 1
                                  << usage << QString();
    QTest::newRow("an unknown option") << QStringList{QStringLiteral("match.jsonl"), QStringLiteral("--landscape"),
        QStringLiteral("-o"), pdf} << 1 << usage
                                       << QString();
    QTest::newRow("results in an unknown format") << QStringList{QStringLiteral("--results"), QStringLiteral("matches"),
        QStringLiteral("-o"), QStringLiteral("r.xls")}
                                                  << 1 << usage << QString();
    // Exit code 2 covers inputs that are missing, are not folders, or hold no match; stderr must
    // name the path that was given.
    QTest::newRow("a journal that is not there") << QStringList{QStringLiteral("none.jsonl"), QStringLiteral("-o"), pdf}
                                                 << 2 << QStringLiteral("none.jsonl") << QString();
    QTest::newRow("a journal with no match in it")
        << QStringList{QStringLiteral("empty.jsonl"), QStringLiteral("-o"), pdf} << 2
        << QStringLiteral("empty.jsonl: no match in it") << QString();
    QTest::newRow("a results folder that is not there") << QStringList{QStringLiteral("--results"),
        QStringLiteral("none"), QStringLiteral("-o"), QStringLiteral("r.csv")}
                                                        << 2 << QStringLiteral("none") << QString();
    QTest::newRow("a results folder that is a file") << QStringList{QStringLiteral("--results"), QStringLiteral("file"),
        QStringLiteral("-o"), QStringLiteral("r.csv")}
                                                     << 2 << QStringLiteral("file") << QString();
    // Exit code 3 covers outputs that cannot be written; the expected text is the operating
    // system's wording for the failed path.
    QTest::newRow("a sheet in a folder that is a file")
        << QStringList{QStringLiteral("match.jsonl"), QStringLiteral("-o"), QStringLiteral("file/sheet.pdf")} << 3
        << QStringLiteral("Not a directory") << QString();
    QTest::newRow("a sheet in a folder that is not there")
        << QStringList{QStringLiteral("match.jsonl"), QStringLiteral("-o"), QStringLiteral("gone/sheet.pdf")} << 3
        << QStringLiteral("No such file or directory") << QString();
    QTest::newRow("results in a folder that is a file") << QStringList{QStringLiteral("--results"),
        QStringLiteral("matches"), QStringLiteral("-o"), QStringLiteral("file/r.json")}
                                                        << 3 << QStringLiteral("Not a directory") << QString();
}

void TestOruSheet::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(QString, written);
    const Run run = oruSheet(args, m_folder.path());
    QVERIFY2(run.exitCode == exitCode, qPrintable(QStringLiteral("%1: %2").arg(run.exitCode).arg(run.stderrText)));
    // An empty said is contained in any string, so the success rows accept whatever stderr holds.
    QVERIFY2(run.stderrText.contains(said), qPrintable(run.stderrText));
    // Rows that expect a failure have nothing to check, and they do not look for a stray file.
    if (!written.isEmpty()) {
        QFile file(m_folder.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Each format is recognised by its first bytes: the PDF header, a UTF-8 byte-order mark
        // followed by a CSV header starting with "start,", or the bracket that opens a JSON array.
        const QByteArray start = written.endsWith(QLatin1String(".pdf")) ? QByteArray("%PDF")
            : written.endsWith(QLatin1String(".csv"))                    ? QByteArray("\xEF\xBB\xBFstart,")
                                                                         : QByteArray("[");
        QVERIFY(bytes.startsWith(start));
        // A PDF must reach its end marker; CSV and JSON must contain B's name from the sample
        // match.
        QVERIFY(bytes.contains(
            written.endsWith(QLatin1String(".pdf")) ? QByteArray("%%EOF") : QByteArray("Lee Chong Wei")));
        // Removing the output keeps later rows from finding a file an earlier row wrote.
        QVERIFY(file.remove());
    }
}

// A journal in the folder that holds no match gives no row, a line on
// stderr, and the rest of the table all the same.
void TestOruSheet::anUnreadableJournalInTheFolderIsSkippedAndSaid()
{
    QTemporaryDir folder;
    // 300 bytes of 0xff are not valid UTF-8 text, so this journal cannot be read as a match.
    write(folder.filePath(QStringLiteral("20261212T100000Z a vs b.jsonl")), QByteArray(300, '\xff'));
    write(folder.filePath(QStringLiteral("20261213T140030Z 林丹 vs Lee.jsonl")), SampleMatches::wholeMatch());
    // The working folder is also the scanned folder, so r.csv is written among the journals being
    // read.
    const Run run = oruSheet(
        {QStringLiteral("--results"), folder.path(), QStringLiteral("-o"), QStringLiteral("r.csv")}, folder.path());
    QCOMPARE(run.exitCode, 0);
    // The skipped journal is named by its full path, that is, the folder path joined with the file
    // name.
    QVERIFY2(run.stderrText.contains(
                 QStringLiteral("skipped ") + folder.filePath(QStringLiteral("20261212T100000Z a vs b.jsonl"))),
        qPrintable(run.stderrText));
    QFile csv(folder.filePath(QStringLiteral("r.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QCOMPARE(lines.size(), 3); // the header, one row, nothing after the last CRLF
    // The single row holds the three game scores, then the winner by name and how the match ended,
    // here with B retiring.
    QVERIFY(lines[1].contains("21-19,15-21,11-8,林丹,retired"));
}

QTEST_MAIN(TestOruSheet)
#include "tst_orusheet.moc"
