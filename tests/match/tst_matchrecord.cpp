// The match's journal through MatchController alone: every event on disk
// before it is shown, undo of anything, cards, suspensions and endings, and
// the match rebuilt from its journal at start-up, damaged or not.
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "scoreboard/journal/journalfolder.h"
#include "scoreboard/journal/journalreader.h"
#include "scoreboard/match/matchcontroller.h"
#include "scoreboard/settings/settingsfile.h"

namespace {

const QByteArray StartIni = "[SYSTEM]\nSaveEveryPoint=0\n[SYS]\nname1=林丹\nname2=Lee\nFQQat1=1\n";
const qint64 Start = 1'765'638'000'000; // 2025-12-13 15:00 UTC

// What undo must bring back exactly: everything a viewer sees of the match.
struct Seen {
    MatchState match;
    bool breakRunning;
    int yellowA, redA, yellowB, redB, shuttles;
    bool suspended;
    std::optional<Ending> ending;

    explicit Seen(const MatchSnapshot& s)
        : match(s.match)
        , breakRunning(s.breakKind.has_value())
        , yellowA(s.cardsA.yellow)
        , redA(s.cardsA.red)
        , yellowB(s.cardsB.yellow)
        , redB(s.cardsB.red)
        , shuttles(s.shuttles)
        , suspended(s.suspended)
        , ending(s.ending)
    {
    }
    bool operator==(const Seen& o) const
    {
        const MatchState& a = match;
        const MatchState& b = o.match;
        return a.game == b.game && a.pointsA == b.pointsA && a.pointsB == b.pointsB && a.gameScoreA == b.gameScoreA
            && a.gameScoreB == b.gameScoreB && a.server == b.server && a.leftSide == b.leftSide
            && breakRunning == o.breakRunning && yellowA == o.yellowA && redA == o.redA && yellowB == o.yellowB
            && redB == o.redB && shuttles == o.shuttles && suspended == o.suspended && ending == o.ending;
    }
    QString text() const
    {
        return QStringLiteral("game %1 %2-%3 serve %4 left %5 break %6 cards %7/%8 %9/%10 shuttles %11 susp %12 end %13")
            .arg(match.game)
            .arg(match.pointsA)
            .arg(match.pointsB)
            .arg(match.server == Side::A ? 'A' : 'B')
            .arg(match.leftSide == Side::A ? 'A' : 'B')
            .arg(breakRunning)
            .arg(yellowA)
            .arg(redA)
            .arg(yellowB)
            .arg(redB)
            .arg(shuttles)
            .arg(suspended)
            .arg(ending ? int(*ending) : -1);
    }
};

struct Board {
    Board(const QString& ini, qint64* clock)
        : file(ini)
        , match(file)
    {
        match.setClock([clock] { return *clock; });
        match.open();
        match.resume();
    }
    const MatchSnapshot& now() const { return match.snapshot(); }
    QString score() const { return QStringLiteral("%1-%2").arg(now().match.pointsA).arg(now().match.pointsB); }
    void run(BoardCommand c, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            match.run(c);
    }

    SettingsFile file;
    MatchController match;
};

} // namespace

class TestMatchRecord : public QObject {
    Q_OBJECT

private slots:
    void init();
    void everyEventIsOnDiskBeforeAnyViewerSeesIt();
    void undoTakesBackAnythingBackToTheStart();
    void minusHandsTheServeBack_data();
    void minusHandsTheServeBack();
    void cardsSuspensionAndEndings();
    void restartRebuildsTheMatchAndItsBreak();
    void damagedJournalIsReadAndLeftAsItIs();
    void restartShowsWhatTheBoardShowed();
    void newFirstServerMidGameIsRecorded();

private:
    std::unique_ptr<Board> start() { return std::make_unique<Board>(m_dir->filePath(QStringLiteral("oru.ini")), &m_clock); }
    QString journalPath() const { return JournalFolder::matchInPlay(m_dir->filePath(QStringLiteral("matches"))); }
    QByteArray journalBytes() const
    {
        QFile f(journalPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    qint64 m_clock = Start;
};

void TestMatchRecord::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QFile ini(m_dir->filePath(QStringLiteral("oru.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(StartIni);
    m_clock = Start;
}

// A viewer handed a snapshot finds the event that made it in the file.
void TestMatchRecord::everyEventIsOnDiskBeforeAnyViewerSeesIt()
{
    auto board = start();
    QVERIFY(journalPath().isEmpty()); // an idle board writes nothing
    int checked = 0;
    connect(&board->match, &MatchController::changed, this, [&](const MatchSnapshot& s) {
        const JournalReading onDisk = JournalReading::read(journalBytes());
        QVERIFY(!onDisk.events.isEmpty());
        const MatchEvent& last = onDisk.events.last();
        QCOMPARE(last.number("a"), s.match.pointsA);
        QCOMPARE(last.number("b"), s.match.pointsB);
        ++checked;
    });
    board->run(BoardCommand::PointA, 3);
    board->run(BoardCommand::PointB);
    board->run(BoardCommand::UndoPointA);
    QCOMPARE(checked, 5);
    const JournalReading read = JournalReading::read(journalBytes());
    QVERIFY(read.header);
    QCOMPARE(read.header->text("nameA"), QStringLiteral("林丹"));
    QCOMPARE(read.header->text("scheme"), QStringLiteral("3x21"));
    QCOMPARE(read.events.size(), 5);
    QCOMPARE(read.events.first().t, Start);
    QVERIFY(QFileInfo(journalPath()).fileName().endsWith(QStringLiteral("Z 林丹 vs Lee.jsonl")));
}

// Every kind of event, then undo after undo: each one brings back exactly
// what the board showed before that event, back to the first, and a restart
// in the middle changes nothing.
void TestMatchRecord::undoTakesBackAnythingBackToTheStart()
{
    auto board = start();
    QList<Seen> seen{Seen(board->now())};
    auto step = [&](BoardCommand c) {
        board->run(c);
        m_clock += 1500;
        seen << Seen(board->now());
    };
    for (int i = 0; i < 11; ++i)
        step(BoardCommand::PointA); // the technical timeout starts at 11-0
    step(BoardCommand::EndTechnicalTimeout);
    step(BoardCommand::PointB);
    step(BoardCommand::SwitchServe);
    step(BoardCommand::YellowCardB);
    step(BoardCommand::RedCardB); // the rally goes to A
    step(BoardCommand::Suspend);
    step(BoardCommand::Resume);
    step(BoardCommand::NewShuttle);
    for (int i = 0; i < 9; ++i)
        step(BoardCommand::PointA);
    step(BoardCommand::NextGame); // 21-1, the interval starts
    step(BoardCommand::EndInterval);
    step(BoardCommand::ChangeEnds);
    step(BoardCommand::PointB);
    step(BoardCommand::RetiredB);
    QCOMPARE(board->now().ending, std::optional<Ending>(Ending::Retired));
    QCOMPARE(board->now().matchWinner(), Side::A);
    QVERIFY(board->now().matchOver);
    QCOMPARE(board->now().cardsB.red, 1);
    QCOMPARE(board->now().shuttles, 1);

    // Every step above changed what is seen, so a missed undo cannot pass by chance.
    for (int i = 1; i < seen.size(); ++i)
        QVERIFY2(!(seen[i] == seen[i - 1]), qPrintable(QStringLiteral("step %1 changed nothing").arg(i)));
    for (int i = int(seen.size()) - 2; i >= 0; --i) {
        board->run(BoardCommand::Undo);
        QVERIFY2(Seen(board->now()) == seen[i],
            qPrintable(QStringLiteral("undo to step %1: %2, expected %3").arg(i).arg(Seen(board->now()).text(), seen[i].text())));
        if (i == 12) { // a restart half-way: the journal has the undos too
            board.reset();
            board = start();
            QVERIFY2(Seen(board->now()) == seen[i], qPrintable(Seen(board->now()).text()));
        }
    }
    QVERIFY(!board->now().canUndo);
    board->run(BoardCommand::Undo); // nothing left: nothing happens, nothing recorded
    const JournalReading read = JournalReading::read(journalBytes());
    QCOMPARE(effectiveEvents(read.events).size(), 0);
    QCOMPARE(read.events.size(), 2 * (seen.size() - 1));
}

void TestMatchRecord::minusHandsTheServeBack_data()
{
    QTest::addColumn<QByteArray>("script"); // a/b point, A/B −1
    QTest::addColumn<QString>("score");
    QTest::addColumn<char>("server");

    QTest::newRow("last rally taken back") << QByteArray("ab" "B") << "1-0" << 'A';
    QTest::newRow("B's wrong point from A's serve") << QByteArray("aab" "B") << "2-0" << 'A';
    QTest::newRow("an earlier rally leaves the serve") << QByteArray("aab" "A") << "1-1" << 'B';
    QTest::newRow("twice") << QByteArray("abb" "BB") << "1-0" << 'A';
    QTest::newRow("nothing to take") << QByteArray("B") << "0-0" << 'A';
}

void TestMatchRecord::minusHandsTheServeBack()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, score);
    QFETCH(char, server);
    auto board = start();
    for (const char c : script) {
        board->run(c == 'a' ? BoardCommand::PointA
                : c == 'b' ? BoardCommand::PointB
                : c == 'A' ? BoardCommand::UndoPointA
                           : BoardCommand::UndoPointB);
    }
    QCOMPARE(board->score(), score);
    QCOMPARE(board->now().match.server, server == 'A' ? Side::A : Side::B);
}

void TestMatchRecord::cardsSuspensionAndEndings()
{
    auto board = start();
    board->run(BoardCommand::PointA, 11); // technical timeout running
    board->run(BoardCommand::RedCardA); // no rally counts in a break: the card alone
    QCOMPARE(board->score(), QStringLiteral("11-0"));
    QCOMPARE(board->now().cardsA.red, 1);
    board->run(BoardCommand::EndTechnicalTimeout);
    board->run(BoardCommand::RedCardA);
    QCOMPARE(board->score(), QStringLiteral("11-1"));
    QCOMPARE(board->now().match.server, Side::B);

    board->run(BoardCommand::Suspend);
    QVERIFY(board->now().suspended);
    m_clock += 95'000;
    board->match.tickClock();
    QCOMPARE(board->now().suspendedSeconds, 95);
    board->run(BoardCommand::PointB); // the rally that resumed play
    QVERIFY(!board->now().suspended);
    QCOMPARE(board->score(), QStringLiteral("11-2"));
    const MatchEvent resumed = JournalReading::read(journalBytes()).events.last();
    QCOMPARE(resumed.number("resumed"), 95);

    board->run(BoardCommand::WalkoverA); // an ending mid-match ends it, whichever the umpire names
    QCOMPARE(board->now().ending, std::optional<Ending>(Ending::Walkover));
    QCOMPARE(board->now().matchWinner(), Side::B);
    QVERIFY(!board->now().canAddPoint);
    QVERIFY(!board->now().canNextGame);
    board->run(BoardCommand::PointA);
    board->run(BoardCommand::DisqualifiedB); // one ending per match
    QCOMPARE(board->score(), QStringLiteral("11-2"));
    QCOMPARE(board->now().ending, std::optional<Ending>(Ending::Walkover));

    // The ending survives a restart, the score standing as it was.
    board.reset();
    board = start();
    QCOMPARE(board->now().ending, std::optional<Ending>(Ending::Walkover));
    QCOMPARE(board->now().endedBy, Side::A);
    QCOMPARE(board->score(), QStringLiteral("11-2"));
    board->run(BoardCommand::Undo);
    QVERIFY(!board->now().ending);
    QVERIFY(board->now().canAddPoint);
}

// The journal, not oru.ini, says where the match stands (SaveEveryPoint is
// off here); a break running at the restart goes on with the time left, one
// that ran out meanwhile is recorded as over.
void TestMatchRecord::restartRebuildsTheMatchAndItsBreak()
{
    {
        auto board = start();
        board->run(BoardCommand::PointA, 11);
        QCOMPARE(board->now().breakSecondsLeft, 60);
    }
    m_clock += 20'000;
    {
        auto board = start();
        QCOMPARE(board->score(), QStringLiteral("11-0"));
        QVERIFY(board->now().breakKind);
        QCOMPARE(board->now().breakSecondsLeft, 40);
        QVERIFY(!board->now().canAddPoint);
    }
    m_clock += 70'000;
    auto board = start();
    QVERIFY(!board->now().breakKind);
    QVERIFY(board->now().canAddPoint);
    const MatchEvent last = JournalReading::read(journalBytes()).events.last();
    QCOMPARE(last.type, EventType::BreakEnd);
    QCOMPARE(last.number("left", -1), 0);
}

void TestMatchRecord::damagedJournalIsReadAndLeftAsItIs()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("matches")));
    const QString path = m_dir->filePath(QStringLiteral("matches/20251213T150000Z 林丹 vs Lee.jsonl"));
    const QByteArray bytes = R"({"t":1765638000000,"n":0,"type":"match","nameA":"林丹","nameB":"Lee","scheme":"9x99","start":{"game":1}}
{"t":1765638001000,"n":1,"type":"point","side":"B"}
{"t":1765638002000,"n":2,"type":"hologram"}
not json at all
{"t":1765638003000,"n":3,"type":"point","side":"B"}
{"t":1765638004000,"n":4,"type":"po)";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QFile ini(m_dir->filePath(QStringLiteral("oru.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(StartIni);
    ini.close();

    SettingsFile file(m_dir->filePath(QStringLiteral("oru.ini")));
    MatchController match(file);
    QSignalSpy damaged(&match, &MatchController::journalDamaged);
    match.setClock([this] { return m_clock; });
    match.open();
    match.resume();
    QCOMPARE(match.snapshot().match.pointsB, 2);
    QCOMPARE(match.snapshot().scheme, QByteArray("3x21"));
    QCOMPARE(damaged.count(), 1);
    const QString told = damaged.first().at(1).toString();
    for (const char* part : {"最后一行不完整", "1 行无法识别", "1 行是未知的事件", "未知的计分制“9x99”"})
        QVERIFY2(told.contains(QString::fromUtf8(part)), qPrintable(told));
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), bytes);
    back.close();

    // Play goes on after what is there; the torn line stays a line of its own
    // and its number, never read, is taken again.
    m_clock = 1765638010000;
    match.run(BoardCommand::PointA);
    QVERIFY(back.open(QIODevice::ReadOnly));
    const QByteArray grown = back.readAll();
    QVERIFY(grown.startsWith(bytes + '\n'));
    QCOMPARE(JournalReading::read(grown).events.last().n, 4);
}

// Long random runs of every command, breaks ticking out now and then: a
// restart at any point shows exactly what the board showed before it.
void TestMatchRecord::restartShowsWhatTheBoardShowed()
{
    const BoardCommand commands[] = {BoardCommand::PointA, BoardCommand::PointB, BoardCommand::PointA,
        BoardCommand::PointB, BoardCommand::UndoPointA, BoardCommand::UndoPointB, BoardCommand::SwitchServe,
        BoardCommand::NextGame, BoardCommand::ChangeEnds, BoardCommand::EndInterval, BoardCommand::Undo,
        BoardCommand::YellowCardA, BoardCommand::RedCardB, BoardCommand::Suspend, BoardCommand::Resume,
        BoardCommand::NewShuttle};
    QRandomGenerator random(20261213);
    auto board = start();
    for (int step = 0; step < 3000; ++step) {
        m_clock += random.bounded(3000);
        if (random.bounded(40) == 0 && board->now().breakKind) {
            while (board->now().breakKind)
                board->match.breaks().tick();
        }
        if (random.bounded(500) == 0)
            board->run(BoardCommand::RetiredA);
        if (board->now().matchOver && random.bounded(3) != 0)
            board->match.resetMatch();
        board->run(commands[random.bounded(int(std::size(commands)))]);
        if (random.bounded(25) != 0)
            continue;
        const Seen before(board->now());
        board.reset();
        board = start();
        QVERIFY2(Seen(board->now()) == before,
            qPrintable(QStringLiteral("step %1: %2, before %3").arg(step).arg(Seen(board->now()).text(), before.text())));
    }
}

// 设置 may name the other side first server mid-game: the serve moves as
// always, and the record has it, so a restart shows the serve the hall saw.
void TestMatchRecord::newFirstServerMidGameIsRecorded()
{
    auto board = start();
    board->run(BoardCommand::PointA);
    board->run(BoardCommand::PointB);
    board->run(BoardCommand::PointA); // 2-1, A serves
    QFile ini(m_dir->filePath(QStringLiteral("oru.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QByteArray text = ini.readAll();
    ini.close();
    text.replace("FQQat1=1", "FQQat1=0");
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(text);
    ini.close();
    board->match.applySettings();
    QCOMPARE(board->now().match.server, Side::B);
    QCOMPARE(JournalReading::read(journalBytes()).events.last().type, EventType::Serve);
    board.reset();
    board = start();
    QCOMPARE(board->now().match.server, Side::B);
    QCOMPARE(board->score(), QStringLiteral("2-1"));
}

QTEST_GUILESS_MAIN(TestMatchRecord)
#include "tst_matchrecord.moc"
