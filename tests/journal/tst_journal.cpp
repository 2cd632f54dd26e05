/*
 * Exercises the match journal from both ends: raw bytes are parsed by JournalReading::read into
 * events, a header and a count of skipped lines, and effectiveEvents resolves undos.
 * MatchEvent::toLine and parseEventLine must round-trip a record. JournalFolder builds file names,
 * frees a path when a name is taken, lists journals and picks the match in play. MatchJournal
 * keeps events in memory while its folder refuses writes and writes them later. The helpers in the
 * anonymous namespace build record lines and render event lists as one comparable string.
 */
#include "scoreboard/journal/journalfolder.h"
#include "scoreboard/journal/journalreader.h"
#include "scoreboard/journal/matchjournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A complete header record with number 0; rows whose bytes begin with it must come back with a
// header, and all others without one.
const QByteArray Header = R"({"t":1000,"n":0,"type":"match","nameA":"林丹","nameB":"Lee","scheme":"3x21"})";

// Builds one record with keys in the order t, n, type, then any extra JSON text after a comma;
// line(1, 2000, "point", "\"side\":\"A\"") gives {"t":2000,"n":1,"type":"point","side":"A"}.
QByteArray line(int n, qint64 t, const char* type, const QByteArray& more = {})
{
    return "{\"t\":" + QByteArray::number(t) + ",\"n\":" + QByteArray::number(n) + ",\"type\":\"" + type + '"'
        + (more.isEmpty() ? QByteArray() : ',' + more) + '}';
}

// Renders each event as its type name followed by its number, joined by spaces, so "point1 point2"
// checks a whole sequence at once; an empty list gives an empty string.
QString types(const QList<MatchEvent>& events)
{
    QStringList names;
    for (const MatchEvent& e : events)
        names << QStringLiteral("%1%2").arg(QLatin1String(eventTypeName(e.type))).arg(e.n);
    return names.join(QLatin1Char(' '));
}

// A file that cannot be opened reads as empty bytes, which the reader treats as an empty journal.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies the rows its namesake
// fetches.
class TestJournal : public QObject {
    Q_OBJECT

private slots:
    void damagedJournalGivesWhatItCan_data();
    void damagedJournalGivesWhatItCan();
    void undoTakesBackTheLastStandingEvent_data();
    void undoTakesBackTheLastStandingEvent();
    void eventLineRoundTrips();
    void fileNamesSortByStartAndStayInTheFolder_data();
    void fileNamesSortByStartAndStayInTheFolder();
    void matchInPlayIsTheNewestUnlessReset();
    void refusedEventsWaitAndAreWrittenInOrder();
};

void TestJournal::damagedJournalGivesWhatItCan_data()
{
    // The told column is a fragment the operator text must contain; an empty fragment matches any
    // text.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("told");

    const QByteArray p1 = line(1, 2000, "point", "\"side\":\"A\"");
    const QByteArray p2 = line(2, 3000, "point", "\"side\":\"B\"");
    QTest::newRow("whole") << Header + '\n' + p1 + '\n' + p2 + '\n' << "point1 point2" << 0 << "";
    // Cutting the last record to 15 bytes with no newline leaves it unreadable; it is counted as
    // one skipped line with a message of its own.
    QTest::newRow("torn last line") << Header + '\n' + p1 + '\n' + p2.left(15) << "point1" << 1 << "最后一行不完整";
    // A complete final record is accepted even without its closing newline.
    QTest::newRow("whole last line without its end") << Header + '\n' + p1 + '\n' + p2 << "point1 point2" << 0 << "";
    // Binary bytes and a JSON array are both unrecognised lines, so two are skipped while the
    // valid point between them is kept.
    QTest::newRow("garbage") << Header + "\n\x01\xff garbage\n" + p1 + "\n[1,2]\n" << "point1" << 2 << "2 行无法识别";
    // A missing t, a string t and a fractional t all count as lacking a time, giving three skipped
    // lines.
    QTest::newRow("no time, text time")
        << Header + "\n{\"type\":\"point\"}\n{\"t\":\"soon\",\"type\":\"point\"}\n{\"t\":5.5,\"type\":\"point\"}\n" + p1
        << "point1" << 3 << "3 行缺少时间或类型";
    // An unknown type is skipped alone; reading goes on with the next line.
    QTest::newRow("unknown event") << Header + '\n' + line(1, 2000, "teleport") + '\n' + p2 << "point2" << 1
                                   << "1 行是未知的事件";
    // The serve at 2500 comes after a point at 3000, so it is skipped as going back in time.
    QTest::newRow("back in time") << Header + '\n' + p2 + '\n' + line(3, 2500, "serve") + '\n' << "point2" << 1
                                  << "1 行时间早于前一行";
    // The same record appearing twice yields one event and is not counted as skipped.
    QTest::newRow("written twice after a torn append")
        << Header + '\n' + p1 + '\n' + p1 + '\n' + p2 + '\n' << "point1 point2" << 0 << "";
    // Without a header the events are still read; the header stays empty.
    QTest::newRow("no header") << p1 + '\n' + p2 + '\n' << "point1 point2" << 0 << "";
    QTest::newRow("empty") << QByteArray() << "" << 0 << "";
}

// Power cuts, hand edits and a newer board's events: what can be read is
// read, the rest counted and named for the operator, and nothing throws.
void TestJournal::damagedJournalGivesWhatItCan()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, events);
    QFETCH(int, skipped);
    QFETCH(QString, told);
    const JournalReading reading = JournalReading::read(bytes);
    QCOMPARE(types(reading.events), events);
    QCOMPARE(reading.skipped(), skipped);
    // QVERIFY2 prints the actual text on failure, which makes a changed message easy to see.
    QVERIFY2(reading.skippedText().contains(told), qPrintable(reading.skippedText()));
    // Skipped text must be empty exactly when nothing was skipped.
    QCOMPARE(reading.skippedText().isEmpty(), skipped == 0);
    QCOMPARE(reading.header.has_value(), bytes.startsWith(Header));
    if (reading.header)
        QCOMPARE(reading.header->text("nameA"), QStringLiteral("林丹"));
}

void TestJournal::undoTakesBackTheLastStandingEvent_data()
{
    QTest::addColumn<QStringList>("written"); // type letters: p point, s serve, g game, u undo, r reset, n names
    QTest::addColumn<QString>("standing");

    // Numbers follow written order, so here the events are p1 s2 u3; the undo takes s2 and leaves
    // point1.
    QTest::newRow("one undo") << QStringList{"p", "s", "u"} << "point1";
    // Each undo takes the latest event still standing: u4 takes g3, then u5 takes s2.
    QTest::newRow("undo again and again") << QStringList{"p", "s", "g", "u", "u"} << "point1";
    // Undos beyond the first event have nothing left to take and leave an empty list.
    QTest::newRow("back to the start and no further") << QStringList{"p", "u", "u", "u"} << "";
    // Undo u2 takes p1, and the serve that follows keeps its own number 3.
    QTest::newRow("redo after undo") << QStringList{"p", "u", "s"} << "serve3";
    // The undo passes over names3 and takes s2 instead, so the names stay in force.
    QTest::newRow("names are kept, the play before them goes")
        << QStringList{"p", "s", "n", "u"} << "point1 names3";
    // An undo after a reset takes nothing, leaving both the point before it and the reset
    // standing.
    QTest::newRow("nothing before a reset") << QStringList{"p", "r", "u"} << "point1 reset2";
}

void TestJournal::undoTakesBackTheLastStandingEvent()
{
    QFETCH(QStringList, written);
    QFETCH(QString, standing);
    QList<MatchEvent> events;
    for (const QString& letter : written) {
        MatchEvent e;
        // Numbers start at 1 in list order, matching the numbers types prints.
        e.n = int(events.size()) + 1;
        // Any letter not matched earlier becomes Names, including "n".
        e.type = letter == "p" ? EventType::Point
            : letter == "s"    ? EventType::Serve
            : letter == "g"    ? EventType::Game
            : letter == "u"    ? EventType::Undo
            : letter == "r"    ? EventType::Reset
                               : EventType::Names;
        events << e;
    }
    QCOMPARE(types(effectiveEvents(events)), standing);
}

void TestJournal::eventLineRoundTrips()
{
    MatchEvent e;
    // A millisecond time beyond 32 bits checks that t is written and read back without loss.
    e.t = 1765640000123;
    e.n = 7;
    e.type = EventType::Note;
    // The quote, newline and non-ASCII text must be escaped so the record stays on one line.
    e.fields.insert(QStringLiteral("text"), QStringLiteral("场地湿滑 \"wet\"\n擦地"));
    const QByteArray written = e.toLine();
    // The fixed keys come first in the order t, n, type, with the fields after them.
    QVERIFY(written.startsWith("{\"t\":1765640000123,\"n\":7,\"type\":\"note\","));
    QVERIFY(written.endsWith("}\n"));
    QCOMPARE(written.count('\n'), 1);
    // Preset to a fault so that reading None back proves parseEventLine wrote it.
    LineFault fault = LineFault::NotJson;
    // The trailing newline is removed, as a reader splitting on lines would do.
    const MatchEvent read = parseEventLine(written.chopped(1), 0, &fault);
    QCOMPARE(fault, LineFault::None);
    QCOMPARE(read.t, e.t);
    QCOMPARE(read.n, 7);
    QCOMPARE(read.type, EventType::Note);
    QCOMPARE(read.text("text"), e.text("text"));
}

void TestJournal::fileNamesSortByStartAndStayInTheFolder_data()
{
    QTest::addColumn<QString>("sideA");
    QTest::addColumn<QString>("sideB");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << "林丹" << "Lee Chong Wei" << "20261213T150509Z 林丹 vs Lee Chong Wei.jsonl";
    // Slashes and backslashes become underscores while dots stay, so the name cannot reach outside
    // the folder.
    QTest::newRow("separators and dots") << "../../etc" << "a/b\\c" << "20261213T150509Z .._.._etc vs a_b_c.jsonl";
    // A name of only dots or only blanks falls back to its side letter.
    QTest::newRow("only dots") << ".." << " " << "20261213T150509Z A vs B.jsonl";
    // Each of the eight refused characters after the A, the control character included, becomes
    // one underscore.
    QTest::newRow("refused characters") << "A:*?\"<>|\x01" << "B" << "20261213T150509Z A________ vs B.jsonl";
    // A side name is cut to 40 characters.
    QTest::newRow("long") << QString(60, QLatin1Char('x')) << "B" << "20261213T150509Z " + QString(40, QLatin1Char('x')) + " vs B.jsonl";
}

void TestJournal::fileNamesSortByStartAndStayInTheFolder()
{
    QFETCH(QString, sideA);
    QFETCH(QString, sideB);
    QFETCH(QString, name);
    // The 400 ms are dropped: the stamp is in whole UTC seconds ending in Z.
    const qint64 start = QDateTime(QDate(2026, 12, 13), QTime(15, 5, 9, 400), Qt::UTC).toMSecsSinceEpoch();
    const QString made = JournalFolder::fileNameFor(start, sideA, sideB);
    QCOMPARE(made, name);
    QVERIFY(!made.contains(QLatin1Char('/')));

    // A second and a tenth match of the same second still sort after it,
    // and before the next second's.
    QTemporaryDir dir;
    QStringList paths;
    // Each path is created before the next call, so freePath sees the earlier ones as taken and
    // hands out the next number.
    for (int n = 0; n < 10; ++n) {
        paths << JournalFolder::freePath(dir.path(), made);
        QFile f(paths.last());
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A file one second later, under the plain name for that second.
    paths << dir.filePath(JournalFolder::fileNameFor(start + 1000, sideA, sideB));
    QFile next(paths.last());
    QVERIFY(next.open(QIODevice::WriteOnly));
    // Listing order equals creation order: the plain name sorts first because a space sorts before
    // "-", the zero-padded -002 to -010 follow, and the next second's stamp differs earlier in the
    // digits.
    QCOMPARE(JournalFolder::journals(dir.path()), paths);
    // Numbering starts at 2, inserted right after the Z; the first free path is the plain name.
    QVERIFY(paths[1].endsWith(QStringLiteral("Z-002 ") + made.mid(made.indexOf(QLatin1Char(' ')) + 1)));
}

void TestJournal::matchInPlayIsTheNewestUnlessReset()
{
    QTemporaryDir dir;
    // An empty folder has no match in play and gives an empty string.
    QCOMPARE(JournalFolder::matchInPlay(dir.path()), QString());
    // A failing QVERIFY here returns only from the lambda, not from the test.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QStringLiteral("20261213T100000Z A vs B.jsonl"), Header + '\n' + line(1, 2000, "reset") + '\n');
    write(QStringLiteral("20261213T110000Z C vs D.jsonl"), Header + '\n' + line(1, 2000, "point", "\"side\":\"A\"") + '\n');
    // A file that is not a journal stays out of the list, so two are found.
    write(QStringLiteral("notes.txt"), "not a journal");
    QCOMPARE(JournalFolder::journals(dir.path()).size(), 2);
    // The newest journal ends on a point, so it is in play; the older one ending in a reset plays
    // no part.
    QCOMPARE(JournalFolder::matchInPlay(dir.path()), dir.filePath(QStringLiteral("20261213T110000Z C vs D.jsonl")));
    write(QStringLiteral("20261213T120000Z E vs F.jsonl"), Header + '\n' + line(1, 2000, "reset") + '\n');
    // Once the newest journal ends in a reset, the answer is empty rather than an older journal.
    QCOMPARE(JournalFolder::matchInPlay(dir.path()), QString());
}

// A folder that refuses the record keeps every event in memory; once it
// takes writes again the file gets all of them, in order, after the header.
void TestJournal::refusedEventsWaitAndAreWrittenInOrder()
{
    QTemporaryDir dir;
    // A file where the folder should be: mkpath fails, for root as well.
    const QString blocked = dir.filePath(QStringLiteral("matches"));
    {
        QFile f(blocked);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The folder path names a plain file, so every write fails until that file is gone.
    MatchJournal journal(blocked);
    qint64 clock = 5000;
    // An injected clock lets the test set each event's time.
    journal.setClock([&] { return clock; });
    MatchEvent header;
    header.fields.insert(QStringLiteral("nameA"), QStringLiteral("A"));
    journal.begin(header);
    MatchEvent first;
    first.type = EventType::Point;
    QString error;
    // The failed write reports an error, yet the event is kept for later.
    QVERIFY(!journal.record(first, &error));
    QVERIFY(!error.isEmpty());
    clock = 4000; // the system clock set back: the journal does not go back
    MatchEvent second;
    second.type = EventType::Serve;
    // The error pointer may be left out.
    QVERIFY(!journal.record(second));
    // The journal writes the time it used back into the event: 5000, not the clock's 4000, so
    // times never fall.
    QCOMPARE(second.t, qint64(5000));
    QVERIFY(journal.hasUnwritten());

    // With the blocking file removed, the folder can be created.
    QVERIFY(QFile::remove(blocked));
    // One call writes the header and both kept events.
    QVERIFY(journal.writeUnwritten(&error));
    QVERIFY(!journal.hasUnwritten());
    const JournalReading back = JournalReading::read(readBytes(journal.path()));
    QVERIFY(back.header);
    // The journal numbered the events from 1, since the test never set n.
    QCOMPARE(types(back.events), QStringLiteral("point1 serve2"));
    QCOMPARE(back.skipped(), 0);
    // After numbers 1 and 2, the reader offers 3 as the next number.
    QCOMPARE(back.nextNumber, 3);
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
