// Whole matches played through MatchController alone: no widget, no window,
// the settings file on disk as the board keeps it.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <memory>

#include "scoreboard/match/matchcontroller.h"
#include "scoreboard/match/matchstore.h"
#include "scoreboard/settings/settingsfile.h"
#include "tests/support/filesizelimit.h"

namespace {

const QByteArray StartIni = "[SYSTEM]\r\nSaveEveryPoint=1\r\n"
                            "[SYS]\r\nname1=Alice\r\nname2=Bea\r\nTerm1=North\r\nTerm2=South\r\nFQQat1=1\r\n";

// A board's controller over an oru.ini in a folder of its own; a restart is
// a new Court over the same folder.
struct Court {
    explicit Court(const QString& iniPath)
        : file(iniPath)
        , match(file)
    {
        match.open();
        match.resume();
    }

    const MatchSnapshot& now() const { return match.snapshot(); }
    const MatchState& state() const { return match.snapshot().match; }

    // 'a'/'b': a point for the side.
    void play(const char* rallies)
    {
        for (const char* r = rallies; *r; ++r)
            match.run(*r == 'a' ? BoardCommand::PointA : BoardCommand::PointB);
    }
    void pointsTo(Side side, int points)
    {
        while (state().points(side) < points)
            match.run(side == Side::A ? BoardCommand::PointA : BoardCommand::PointB);
    }
    void tickOut()
    {
        for (int guard = 0; now().breakKind && guard < 1000; ++guard)
            match.breaks().tick();
    }
    QString score() const { return QStringLiteral("%1-%2").arg(state().pointsA).arg(state().pointsB); }

    SettingsFile file;
    MatchController match;
};

} // namespace

class TestMatchController : public QObject {
    Q_OBJECT

private slots:
    void init();
    void wholeMatchOfThreeGamesWithARestart();
    void handEditedNamesWaitForTheSettingsToBeApplied();
    void refusedSavesAreToldOnceAndRetried();

private:
    void writeIni(const QByteArray& bytes) const;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_ini;
};

void TestMatchController::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_ini = m_dir->filePath(QStringLiteral("oru.ini"));
    writeIni(StartIni);
}

void TestMatchController::writeIni(const QByteArray& bytes) const
{
    QFile f(m_ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void TestMatchController::wholeMatchOfThreeGamesWithARestart()
{
    auto court = std::make_unique<Court>(m_ini);
    QSignalSpy snapshots(&court->match, &MatchController::changed);
    QSignalSpy breakEnds(&court->match, &MatchController::breakEnded);
    QCOMPARE(court->now().scheme, QByteArray("3x21"));
    QCOMPARE(court->now().games, 3);
    QVERIFY(court->now().canAddPoint);

    // Game 1: A first to 11 starts the technical timeout; no point counts in it.
    court->play("aaaaaaaaaabbb");
    QCOMPARE(court->score(), QStringLiteral("10-3"));
    QVERIFY(!court->now().breakKind);
    court->play("a");
    QCOMPARE(court->now().breakKind, std::optional<BreakKind>(BreakKind::TechnicalTimeout));
    QCOMPARE(court->now().breakSecondsLeft, 60);
    QVERIFY(!court->now().canAddPoint);
    QVERIFY(!court->now().changeEndsCue); // only in the deciding game
    court->play("b");
    QCOMPARE(court->score(), QStringLiteral("11-3"));
    court->match.breaks().tick();
    QCOMPARE(court->now().breakSecondsLeft, 59);
    court->tickOut();
    QCOMPARE(breakEnds.count(), 1);
    QVERIFY(court->now().canAddPoint);
    // B reaching 11 later starts nothing.
    court->pointsTo(Side::B, 11);
    QVERIFY(!court->now().breakKind);
    court->pointsTo(Side::A, 21);
    QCOMPARE(court->score(), QStringLiteral("21-11"));
    QCOMPARE(court->now().finishedGameWinner, std::optional<Side>(Side::A));
    QVERIFY(court->now().canNextGame);
    QVERIFY(!court->now().canAddPoint);
    court->play("b");
    QCOMPARE(court->score(), QStringLiteral("21-11"));

    // Closing the game starts the interval and is saved at once.
    court->match.run(BoardCommand::NextGame);
    QCOMPARE(court->state().game, 2);
    QCOMPARE(court->state().gamesWonA, 1);
    QCOMPARE(court->now().breakKind, std::optional<BreakKind>(BreakKind::Interval));
    QCOMPARE(court->now().breakSecondsLeft, 120);
    QVERIFY(!court->now().finishedGameWinner);
    QCOMPARE(MatchStore::readGame(court->file), 2);
    // The pauses do nothing before the first reset all; the break command ends it.
    court->match.run(BoardCommand::Pause1);
    QVERIFY(court->now().breakKind);
    court->match.run(BoardCommand::EndInterval);
    QVERIFY(!court->now().breakKind);
    QCOMPARE(breakEnds.count(), 2);

    // Game 2 to B, 15-21, its timeout cut short by the operator.
    court->pointsTo(Side::B, 11);
    QCOMPARE(court->now().breakKind, std::optional<BreakKind>(BreakKind::TechnicalTimeout));
    court->match.run(BoardCommand::EndTechnicalTimeout);
    court->pointsTo(Side::A, 15);
    court->pointsTo(Side::B, 21);
    court->match.run(BoardCommand::NextGame);
    court->tickOut();
    QCOMPARE(court->state().game, 3);
    QCOMPARE(court->state().gamesWonB, 1);

    // The deciding game: the interval at 11 offers the change of ends.
    court->play("bbbbbaaaaaaaaaa");
    QVERIFY(!court->now().breakKind);
    court->play("a");
    QCOMPARE(court->score(), QStringLiteral("11-5"));
    QCOMPARE(court->now().breakKind, std::optional<BreakKind>(BreakKind::TechnicalTimeout));
    QVERIFY(court->now().changeEndsCue);
    court->match.run(BoardCommand::ChangeEnds);
    QVERIFY(!court->now().changeEndsCue);
    QCOMPARE(court->state().leftSide, Side::B);
    court->tickOut();
    // B wins the last rally before the restart: the serve is B's, which the
    // game number and first server alone would not give back.
    court->play("aab");
    QCOMPARE(court->score(), QStringLiteral("13-6"));
    QCOMPARE(court->state().server, Side::B);
    const MatchState before = court->state();
    QVERIFY(snapshots.count() > 100); // every command and every second of a break

    // The board restarts: points, games, ends and the serve come back.
    court.reset();
    court = std::make_unique<Court>(m_ini);
    const MatchState& after = court->state();
    QCOMPARE(after.game, 3);
    QCOMPARE(court->score(), QStringLiteral("13-6"));
    QCOMPARE(after.gameScoreA, before.gameScoreA);
    QCOMPARE(after.gameScoreB, before.gameScoreB);
    QCOMPARE(after.gamesWonA, 1);
    QCOMPARE(after.gamesWonB, 1);
    QCOMPARE(after.leftSide, Side::B);
    QCOMPARE(after.server, Side::B);
    QCOMPARE(court->now().scheme, QByteArray("3x21"));

    // A takes the match: no interval follows, and no point counts after it.
    court->pointsTo(Side::A, 21);
    court->match.run(BoardCommand::NextGame);
    QVERIFY(court->now().matchOver);
    QVERIFY(court->now().matchOverBanner);
    QCOMPARE(court->now().matchWinner(), Side::A);
    QVERIFY(!court->now().breakKind);
    QVERIFY(!court->now().canAddPoint);
    QVERIFY(!court->now().canNextGame);
    court->play("ab");
    QCOMPARE(court->score(), QStringLiteral("0-0"));
    QCOMPARE(court->state().gamesWonA, 2);

    // A reset all starts afresh, the pauses with it.
    court->match.resetMatch();
    QVERIFY(!court->now().matchOver);
    QVERIFY(!court->now().matchOverBanner);
    QVERIFY(court->now().pausesEnabled);
    QCOMPARE(court->state().game, 1);
    QCOMPARE(MatchStore::readGame(court->file), 1);
}

// Every viewer draws the names of the snapshot, so a name typed into oru.ini
// by hand reaches none of them until the board applies the settings.
void TestMatchController::handEditedNamesWaitForTheSettingsToBeApplied()
{
    Court court(m_ini);
    QCOMPARE(court.now().nameA, QByteArray("Alice"));
    QCOMPARE(court.now().teamB, QByteArray("South"));
    court.play("a");

    QFile saved(m_ini);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QByteArray edited = saved.readAll();
    saved.close();
    edited.replace("name1=Alice", "name1=Carla");
    edited.replace("Term2=South", "Term2=Harbour");
    writeIni(edited);

    court.play("ab");
    QCOMPARE(court.score(), QStringLiteral("2-1"));
    QCOMPARE(court.now().nameA, QByteArray("Alice"));
    QCOMPARE(court.now().teamB, QByteArray("South"));

    court.match.applySettings();
    QCOMPARE(court.now().nameA, QByteArray("Carla"));
    QCOMPARE(court.now().teamB, QByteArray("Harbour"));
    QCOMPARE(court.score(), QStringLiteral("2-1"));
}

// With SaveEveryPoint a full disk would refuse every point: the operator is
// told once, play goes on, and the match is written whole once the disk takes it.
void TestMatchController::refusedSavesAreToldOnceAndRetried()
{
    Court court(m_ini);
    QSignalSpy refused(&court.match, &MatchController::saveRefused);
    QSignalSpy recovered(&court.match, &MatchController::saveRecovered);
    auto* retryTimer = court.match.findChild<QTimer*>(QStringLiteral("SaveRetryTimer"));
    QVERIFY(retryTimer);
    QCOMPARE(retryTimer->interval(), MatchController::SaveRetrySeconds * 1000);
    {
        FileSizeLimit full(16);
        QVERIFY(full.isActive());
        court.play("aaab");
        court.match.retryMatchSave();
        QVERIFY(court.match.isMatchUnsaved());
    }
    QCOMPARE(court.score(), QStringLiteral("3-1"));
    QCOMPARE(refused.count(), 1);
    // The journal is written before oru.ini, so it is the one named.
    QVERIFY(refused.first().first().toString().startsWith(m_dir->filePath(QStringLiteral("matches/"))));
    QVERIFY(retryTimer->isActive());
    QCOMPARE(recovered.count(), 0);

    court.match.retryMatchSave(); // as the timer does
    QVERIFY(!court.match.isMatchUnsaved());
    QVERIFY(!retryTimer->isActive());
    QCOMPARE(recovered.count(), 1);
    QCOMPARE(refused.count(), 1);
    MatchState stored;
    MatchStore::load(court.file, stored);
    QCOMPARE(stored.pointsA, 3);
    QCOMPARE(stored.pointsB, 1);
}

QTEST_GUILESS_MAIN(TestMatchController)
#include "tst_matchcontroller.moc"
