#include <QAction>
#include <QDir>
#include <QtTest>

#include "scoreboard/display/boardlabel.h"
#include "scoreboard/display/roundedpanel.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "tests/support/boardelements.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/programfolder.h"

namespace {

// One run of the scoreboard program on the folder; a new one is a restart.
struct Run {
    explicit Run(const TestProgramFolder& folder)
        : platform(QSize(1366, 768), folder.dir.path())
        , window(platform)
    {
    }

    // Each command in turn, with any break that runs cut short first, so
    // that every point counts.
    void trigger(const char* name, int times = 1)
    {
        QAction* a = window.findChild<QAction*>(QString::fromLatin1(name));
        QAction* endBreak = window.findChild<QAction*>(QStringLiteral("Action_rest"));
        for (int i = 0; i < times; ++i) {
            if (!BoardElements(&window).Panel_Timer->isHidden())
                endBreak->trigger();
            a->trigger();
        }
    }

    QString shown(const char* name) const { return window.findChild<BoardLabel*>(QString::fromLatin1(name))->text(); }

    FakePlatform platform;
    ScoreboardWindow window;
};

// The match as one save writes it; the serve is 1 for A, 2 for B.
QByteArray matchKeys(int game, std::initializer_list<int> scores, int serve = 1)
{
    QByteArray s = "[SYS]\nGame=" + QByteArray::number(game) + "\nScore1=0\nScore2=0\n";
    QList<int> all(scores);
    all.resize(14);
    for (int n = 1; n <= 7; ++n) {
        s += "Score_Game" + QByteArray::number(n) + "A=" + QByteArray::number(all[2 * n - 2]) + '\n';
        s += "Score_Game" + QByteArray::number(n) + "B=" + QByteArray::number(all[2 * n - 1]) + '\n';
    }
    return s + "LeftSide=A\nMatchScoring=3x21\nServe=" + QByteArray::number(serve) + '\n';
}

// The one notice of a refused save: the path, and that the board keeps the
// match to save it later.
bool toldUnsavedOnce(const FakePlatform& platform, const TestProgramFolder& folder)
{
    return platform.errors.size() == 1
        && platform.errors[0].startsWith(QStringLiteral("比赛未能保存：无法写入 ") + folder.path() + QLatin1Char('\n'));
}

} // namespace

class TestMatchRestore : public QObject {
    Q_OBJECT
private slots:
    void firstStartWithoutAFile();
    void closedGameSurvivesARestart();
    void pointsInPlayComeBackFromTheJournal();
    void handEditedPointsShow();
    void finishedMatchComesBackClosedWithoutBanner();
    void storedGameOutOfRangeStartsFresh_data();
    void storedGameOutOfRangeStartsFresh();
    void resetAllWritesAFreshMatch();
    void refusedSaveStillShowsTheCommand();
    void refusedResetAllShowsAFreshBoard();
    void refusedChangeOfEndsSaysSoAndStillSwaps();
    void everyCommandSavedComesBackAfterARestart();
    void impossibleStoredMatchStartsFresh_data();
    void impossibleStoredMatchStartsFresh();
};

void TestMatchRestore::firstStartWithoutAFile()
{
    TestProgramFolder folder;
    Run run(folder);
    QCOMPARE(run.window.matchState().game, 1);
    QCOMPARE(run.shown("S1"), QStringLiteral("0"));
    QCOMPARE(run.shown("J1"), QStringLiteral("0"));
    QVERIFY(!QFile::exists(folder.path())); // reading creates nothing
}

void TestMatchRestore::closedGameSurvivesARestart()
{
    TestProgramFolder folder;
    {
        Run run(folder);
        run.trigger("Act_B_inc", 17);
        run.trigger("Act_A_inc", 21);
        run.trigger("Action_NextJu");
    }
    QCOMPARE(folder.ini(), matchKeys(2, {21, 17}));

    Run again(folder);
    const MatchState& m = again.window.matchState();
    QCOMPARE(m.game, 2);
    QCOMPARE(again.shown("S1"), QStringLiteral("0"));
    QCOMPARE(again.shown("S2"), QStringLiteral("0"));
    QCOMPARE(again.shown("A1"), QStringLiteral("21"));
    QCOMPARE(again.shown("B1"), QStringLiteral("17"));
    QVERIFY(!BoardElements(&again.window).A[1]->isHidden());
    QCOMPARE(again.shown("J1"), QStringLiteral("1"));
    QCOMPARE(again.shown("j2"), QStringLiteral("0"));
    QCOMPARE(BoardElements(&again.window).G_1->text(), QStringLiteral("1"));
    QVERIFY(BoardElements(&again.window).A[2]->isHidden());
}

// oru.ini gets points in play only with SaveEveryPoint; the journal gets
// every one, and a restart shows them.
void TestMatchRestore::pointsInPlayComeBackFromTheJournal()
{
    TestProgramFolder folder;
    {
        Run run(folder);
        run.trigger("Act_A_inc", 21);
        run.trigger("Action_NextJu");
        run.trigger("Act_A_inc", 7);
        run.trigger("Act_B_inc", 3);
        QCOMPARE(folder.ini(), matchKeys(2, {21, 0}));
    }
    Run again(folder);
    QCOMPARE(again.window.matchState().game, 2);
    QCOMPARE(again.shown("S1"), QStringLiteral("7"));
    QCOMPARE(again.shown("S2"), QStringLiteral("3"));
}

void TestMatchRestore::handEditedPointsShow()
{
    TestProgramFolder folder;
    folder.writeIni("; set by hand\n[sys]\nscore1 = 5\nSCORE2=\"0x0B\"\n");
    Run run(folder);
    QCOMPARE(run.window.matchState().pointsA, 5);
    QCOMPARE(run.shown("S1"), QStringLiteral("5"));
    QCOMPARE(run.shown("S2"), QStringLiteral("11"));
}

void TestMatchRestore::finishedMatchComesBackClosedWithoutBanner()
{
    TestProgramFolder folder;
    folder.writeIni(matchKeys(3, {21, 10, 21, 12}));
    Run run(folder);
    QCOMPARE(run.shown("J1"), QStringLiteral("2"));
    QVERIFY(BoardElements(&run.window).pnl_end->isHidden());
    run.trigger("Act_A_inc");
    run.trigger("Act_B_inc");
    QCOMPARE(run.shown("S1"), QStringLiteral("0"));
    QCOMPARE(run.shown("S2"), QStringLiteral("0"));
}

void TestMatchRestore::storedGameOutOfRangeStartsFresh_data()
{
    QTest::addColumn<int>("game");
    QTest::newRow("0") << 0;
    QTest::newRow("5") << 5;
    QTest::newRow("9") << 9;
    QTest::newRow("negative") << -2;
}

void TestMatchRestore::storedGameOutOfRangeStartsFresh()
{
    QFETCH(int, game);
    TestProgramFolder folder;
    QByteArray stored = matchKeys(game, {21, 10, 21, 12});
    stored.replace("Score1=0", "Score1=4");
    folder.writeIni(stored);
    Run run(folder);
    const MatchState& m = run.window.matchState();
    QCOMPARE(m.game, 1);
    QCOMPARE(m.pointsA, 0);
    QCOMPARE(m.gameScoreA[1], 0);
    QCOMPARE(run.shown("J1"), QStringLiteral("0"));
    QCOMPARE(run.platform.messages.size(), 1);
    QVERIFY(run.platform.messages[0].text.contains(QStringLiteral("（Game）")));
    for (int k = 1; k <= 7; ++k)
        QVERIFY(BoardElements(&run.window).A[k]->isHidden());
    run.trigger("Act_A_inc", 21); // and the next save replaces the stored match
    run.trigger("Action_NextJu");
    QCOMPARE(folder.ini(), matchKeys(2, {21, 0}));
}

void TestMatchRestore::resetAllWritesAFreshMatch()
{
    TestProgramFolder folder;
    folder.writeIni("[Font]\nTitle_FontSize=20\n" + matchKeys(3, {21, 10, 5, 21}) + "[Other]\nkept=yes\n");
    Run run(folder);
    run.window.confirmResetAll();
    QCOMPARE(folder.ini(), "[Font]\nTitle_FontSize=20\n" + matchKeys(1, {}) + "[Other]\nkept=yes\n");
}

void TestMatchRestore::refusedSaveStillShowsTheCommand()
{
    TestProgramFolder folder;
    QVERIFY(QDir(folder.dir.path()).mkdir(QStringLiteral("oru.ini"))); // the system refuses to write it
    Run run(folder);
    run.trigger("Act_A_inc", 21);
    run.trigger("Action_NextJu");
    QVERIFY(toldUnsavedOnce(run.platform, folder));
    // The board shows what the match did: the closed game and the interval.
    QCOMPARE(run.window.matchState().game, 2);
    QCOMPARE(run.shown("J1"), QStringLiteral("1"));
    QCOMPARE(run.shown("A1"), QStringLiteral("21"));
    QCOMPARE(run.window.breaks().kind(), std::optional<BreakKind>(BreakKind::Interval));
    // The program goes on, and the next save that the file takes writes the
    // whole match, not just what changed since.
    QVERIFY(QDir(folder.dir.path()).rmdir(QStringLiteral("oru.ini")));
    run.trigger("Act_B_inc", 21);
    run.trigger("Action_NextJu");
    QCOMPARE(folder.ini(), matchKeys(3, {21, 0, 0, 21}, 2));
}

void TestMatchRestore::refusedResetAllShowsAFreshBoard()
{
    TestProgramFolder folder;
    folder.writeIni(matchKeys(2, {21, 10}));
    Run run(folder);
    run.trigger("Act_A_inc", 21);
    run.trigger("Action_NextJu");
    QVERIFY(!BoardElements(&run.window).pnl_end->isHidden());
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const QByteArray before = folder.ini();
    run.window.confirmResetAll();
    QVERIFY(toldUnsavedOnce(run.platform, folder));
    QCOMPARE(folder.ini(), before);
    QVERIFY(BoardElements(&run.window).pnl_end->isHidden());
    QCOMPARE(run.shown("J1"), QStringLiteral("0"));
    QVERIFY(BoardElements(&run.window).A[1]->isHidden());
    run.trigger("Act_B_inc");
    QCOMPARE(run.shown("S2"), QStringLiteral("1"));
}

void TestMatchRestore::refusedChangeOfEndsSaysSoAndStillSwaps()
{
    TestProgramFolder folder;
    QVERIFY(QDir(folder.dir.path()).mkdir(QStringLiteral("oru.ini"))); // the system refuses to write it
    Run run(folder);
    run.trigger("Act_A_inc", 3);
    run.trigger("Action_ChangeEnds");
    QVERIFY(toldUnsavedOnce(run.platform, folder));
    QCOMPARE(run.window.matchState().leftSide, Side::B);
    QCOMPARE(run.shown("S2"), QStringLiteral("3"));
}

// With SaveEveryPoint on, a restart after any command (a crash leaves no
// chance to save at exit) comes back to exactly the match the board showed.
void TestMatchRestore::everyCommandSavedComesBackAfterARestart()
{
    TestProgramFolder folder;
    folder.writeIni("[SYSTEM]\nSaveEveryPoint=1\n[SYS]\nFQQat1=1\n");
    Run run(folder);
    const QList<const char*> script{"Act_A_inc", "Act_B_inc", "Act_B_inc", "Action_fqq", "Act_A_dec", "Act_A_inc",
        "Act_B_dec", "Action_fqq", "Act_B_inc"};
    auto check = [&](const QByteArray& step) {
        Run again(folder);
        const MatchState& was = run.window.matchState();
        const MatchState& is = again.window.matchState();
        QVERIFY2(is.game == was.game && is.pointsA == was.pointsA && is.pointsB == was.pointsB
                && is.gameScoreA == was.gameScoreA && is.gameScoreB == was.gameScoreB && is.server == was.server
                && is.gamesWonA == was.gamesWonA && is.gamesWonB == was.gamesWonB,
            step.constData());
        QCOMPARE(again.shown("S1"), run.shown("S1"));
        QCOMPARE(again.shown("S2"), run.shown("S2"));
        QCOMPARE(BoardElements(&again.window).Light1->isHidden(), BoardElements(&run.window).Light1->isHidden());
        QCOMPARE(BoardElements(&again.window).Light2->isHidden(), BoardElements(&run.window).Light2->isHidden());
    };
    for (int round = 0; round < 2; ++round) { // game 1, then game 2 after the close
        for (const char* command : script) {
            run.trigger(command);
            check(command);
        }
        run.window.openSettings(); // sets the serve from the game number again
        check("settings");
        run.trigger("Act_B_inc", 21);
        check("to 21");
        run.trigger("Action_NextJu");
        check("Action_NextJu");
    }
    QCOMPARE(run.window.matchState().gamesWonB, 2);
}

void TestMatchRestore::impossibleStoredMatchStartsFresh_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("namedKey"); // empty: the match is possible and shown

    QTest::newRow("negative points") << QByteArray("Score1=-5") << "Score1";
    QTest::newRow("points past the cap") << QByteArray("Score2=31") << "Score2";
    QTest::newRow("points far past the cap") << QByteArray("Score1=999") << "Score1";
    QTest::newRow("in play at both caps") << QByteArray("Score1=30\nScore2=30") << "Score1, Score2";
    // Corrections can leave a game past its end (22-20, then −1 for B):
    // what the board showed, it shows again.
    QTest::newRow("in play past the end") << QByteArray("Score1=25\nScore2=3") << "";
    QTest::newRow("game score far past the cap")
        << QByteArray("Score_Game1A=999\nScore_Game1B=3") << "Score_Game1A, Score_Game1B";
    QTest::newRow("game closed past its end") << QByteArray("Score_Game1A=22\nScore_Game1B=19") << "";
    QTest::newRow("negative game score") << QByteArray("Score_Game2A=21\nScore_Game2B=-1")
                                         << "Score_Game2A, Score_Game2B";
    QTest::newRow("game not over") << QByteArray("Score_Game1A=5\nScore_Game1B=3") << "Score_Game1A, Score_Game1B";
    QTest::newRow("both at the cap") << QByteArray("Score_Game1A=30\nScore_Game1B=30") << "Score_Game1A, Score_Game1B";
    QTest::newRow("won at the cap") << QByteArray("Score_Game1A=29\nScore_Game1B=30") << "";
    QTest::newRow("won by two past 21") << QByteArray("Score_Game1A=24\nScore_Game1B=26") << "";
    QTest::newRow("game over, not yet closed") << QByteArray("Score1=21\nScore2=19") << "";
    QTest::newRow("past the cap of the match's scheme")
        << QByteArray("MatchScoring=3x15\nScore1=22\nScore2=3") << "Score1";
    QTest::newRow("a game of the match's scheme")
        << QByteArray("MatchScoring=3x15\nScore_Game1A=15\nScore_Game1B=10\nScore1=1") << "";
    QTest::newRow("the same game under the default scheme")
        << QByteArray("Score_Game1A=15\nScore_Game1B=10\nScore1=1") << "Score_Game1A, Score_Game1B";
    QTest::newRow("long deuce in play") << QByteArray("Score1=29\nScore2=29") << "";
}

void TestMatchRestore::impossibleStoredMatchStartsFresh()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, namedKey);
    TestProgramFolder folder;
    folder.writeIni("[SYS]\nGame=2\n" + stored + "\n");
    Run run(folder);
    const MatchState& m = run.window.matchState();
    if (namedKey.isEmpty()) {
        QVERIFY(run.platform.messages.isEmpty());
        QCOMPARE(m.game, 2);
        return;
    }
    QCOMPARE(run.platform.messages.size(), 1);
    const QString& text = run.platform.messages[0].text;
    QVERIFY2(text.contains(QStringLiteral("（") + namedKey + QStringLiteral("）")), qPrintable(text));
    QCOMPARE(m.game, 1);
    QCOMPARE(m.pointsA, 0);
    QCOMPARE(m.pointsB, 0);
    for (int n = 1; n <= MatchState::SlotCount; ++n)
        QVERIFY(m.gameScoreA[n] == 0 && m.gameScoreB[n] == 0);
    QCOMPARE(run.shown("S1"), QStringLiteral("0"));
    QCOMPARE(run.shown("J1"), QStringLiteral("0"));
}

QTEST_MAIN(TestMatchRestore)
#include "tst_matchrestore.moc"
