#include <QAction>
#include <QtTest>

#include "scoreboard/display/boardlabel.h"
#include "scoreboard/shell/qtplatform.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "scoreboard/timing/countdownlabel.h"
#include "tests/support/boardelements.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/programfolder.h"

namespace {

const Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
const Qt::KeyboardModifiers CtrlAlt = Qt::ControlModifier | Qt::AltModifier;

// The scoreboard on its own folder, with the break's sound beside it unless
// a test takes it away.
struct Court {
    explicit Court(bool withSound = true)
        : platform(QSize(1366, 768), folder.dir.path())
        , window(platform)
    {
        if (withSound) {
            QFile wav(folder.path(QStringLiteral("暂停结束.wav")));
            if (!wav.open(QIODevice::WriteOnly))
                qFatal("cannot write the test sound");
        }
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("the window never became active");
    }

    void key(Qt::Key k, Qt::KeyboardModifiers mods, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(&window, k, mods);
    }
    void tick(int times)
    {
        for (int i = 0; i < times; ++i)
            window.breaks().tick();
    }
    // 10-10 then A: the first to 11 while the other is below.
    void toTechnicalTimeout()
    {
        for (int i = 0; i < 10; ++i) {
            key(Qt::Key_A, Qt::ControlModifier);
            key(Qt::Key_B, Qt::ControlModifier);
        }
        key(Qt::Key_A, Qt::ControlModifier);
    }
    // Takes a point back and forth until A has won the game, cutting breaks short.
    void winGameForA()
    {
        while (!isGameFinished(window.matchState().pointsA, window.matchState().pointsB)) {
            if (running())
                key(Qt::Key_X, CtrlShift);
            key(Qt::Key_A, Qt::ControlModifier);
        }
        platform.playedSounds.clear(); // the breaks cut short on the way are not under test
    }

    CountdownLabel* timer() const { return BoardElements(&window).timer; }
    bool running() const { return window.breaks().isRunning(); }
    bool panelShown() const { return !BoardElements(&window).Panel_Timer->isHidden(); }
    QString letter() const { return BoardElements(&window).lbl_rest->text(); }

    TestProgramFolder folder;
    FakePlatform platform;
    ScoreboardWindow window;
};

} // namespace

class TestBreaks : public QObject {
    Q_OBJECT
private slots:
    void technicalTimeoutRunsItsMinute();
    void intervalRunsItsTwoMinutes();
    void decidingGameEndsWithTheBannerOnly();
    void breakCommandsEndABreakAtOnce_data();
    void breakCommandsEndABreakAtOnce();
    void breakCommandsDoNothingWithoutABreak();
    void sideAPauseEndsBreaksOnlyAfterAReset();
    void lengthsFollowTheKindEachTime();
    void commandsThatStayOpenDuringABreak();
    void resetDuringABreakLeavesItRunning();
    void missingSoundEndsSilently();
    void realSoundNeverHoldsTheBoard();
};

void TestBreaks::technicalTimeoutRunsItsMinute()
{
    Court c;
    c.toTechnicalTimeout();
    QVERIFY(c.running());
    QVERIFY(c.panelShown());
    QCOMPARE(c.letter(), QStringLiteral("T"));
    QVERIFY(!BoardElements(&c.window).lbl_rest->isHidden());
    QCOMPARE(c.timer()->caption(), QStringLiteral("1:00"));
    // The panel stands in front of everything it covers.
    QCOMPARE(c.window.childAt(300, 450), c.timer());

    c.tick(1);
    QCOMPARE(c.timer()->caption(), QStringLiteral("0:59"));
    c.key(Qt::Key_B, Qt::ControlModifier); // refused while it runs
    QCOMPARE(c.window.matchState().pointsB, 10);
    c.tick(58);
    QCOMPARE(c.timer()->caption(), QStringLiteral("0:01"));
    QVERIFY(c.platform.playedSounds.isEmpty());
    c.tick(1);
    QVERIFY(!c.panelShown());
    QVERIFY(!c.running());
    QCOMPARE(c.timer()->caption(), QStringLiteral("1:00"));
    QCOMPARE(c.platform.playedSounds.size(), 1);
    QCOMPARE(QFileInfo(c.platform.playedSounds[0]).fileName(), QStringLiteral("暂停结束.wav"));
    QVERIFY(QFileInfo::exists(c.platform.playedSounds[0]));
    c.key(Qt::Key_B, Qt::ControlModifier); // points count again
    QCOMPARE(c.window.matchState().pointsB, 11);
    QVERIFY(!c.running()); // B's 11 came second
}

void TestBreaks::intervalRunsItsTwoMinutes()
{
    Court c;
    c.winGameForA();
    c.key(Qt::Key_J, Qt::ControlModifier);
    QVERIFY(c.running());
    QCOMPARE(c.letter(), QStringLiteral("R"));
    QCOMPARE(c.timer()->caption(), QStringLiteral("2:00"));
    QCOMPARE(c.window.breaks().kind(), std::optional<BreakKind>(BreakKind::Interval));
    c.tick(1);
    QCOMPARE(c.timer()->caption(), QStringLiteral("1:59"));
    c.tick(118);
    QVERIFY(c.panelShown());
    c.tick(1);
    QVERIFY(!c.panelShown());
    QCOMPARE(c.platform.playedSounds.size(), 1);
}

void TestBreaks::decidingGameEndsWithTheBannerOnly()
{
    Court c;
    c.winGameForA();
    c.key(Qt::Key_J, Qt::ControlModifier);
    c.key(Qt::Key_X, CtrlShift);
    c.platform.playedSounds.clear();
    c.winGameForA();
    c.key(Qt::Key_J, Qt::ControlModifier);
    QVERIFY(!BoardElements(&c.window).pnl_end->isHidden());
    QVERIFY(!c.running());
    QVERIFY(!c.panelShown());
    QVERIFY(c.platform.playedSounds.isEmpty());

    // Reset all through the operator's own menu entry starts a fresh match:
    // the banner must go with the old one.
    QAction* reset = c.window.findChild<QAction*>(QStringLiteral("n_reset"));
    QVERIFY(reset);
    reset->trigger();
    QVERIFY(c.window.findChild<QWidget*>(QStringLiteral("pnl_end"))->isHidden());
    QCOMPARE(c.window.matchState().game, 1);
}

void TestBreaks::breakCommandsEndABreakAtOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+Shift+X") << int(Qt::Key_X);
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z);
}

void TestBreaks::breakCommandsEndABreakAtOnce()
{
    QFETCH(int, key);
    Court c;
    c.toTechnicalTimeout();
    c.tick(5);
    c.key(Qt::Key(key), CtrlShift);
    QVERIFY(!c.running());
    QVERIFY(!c.panelShown());
    QCOMPARE(c.platform.playedSounds.size(), 1);
    QCOMPARE(c.window.breaks().kind(),
        std::optional<BreakKind>(BreakKind::TechnicalTimeout)); // the kind of the break just ended
    c.key(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(c.window.matchState().pointsA, 12);
}

void TestBreaks::breakCommandsDoNothingWithoutABreak()
{
    Court c;
    c.key(Qt::Key_X, CtrlShift);
    c.key(Qt::Key_Z, CtrlShift);
    QVERIFY(!c.running());
    QVERIFY(!c.panelShown());
    QVERIFY(c.platform.playedSounds.isEmpty());
    QVERIFY(!c.window.breaks().kind()); // none ever started
}

void TestBreaks::sideAPauseEndsBreaksOnlyAfterAReset()
{
    Court c;
    c.toTechnicalTimeout();
    c.key(Qt::Key_Z, CtrlAlt);
    c.key(Qt::Key_T, CtrlAlt);
    QVERIFY(c.running()); // no handler yet
    c.window.confirmResetAll(); // the reset leaves the break running ...
    QVERIFY(c.running());
    c.key(Qt::Key_T, CtrlAlt); // ... and the side pauses now end it
    QVERIFY(!c.running());
    QCOMPARE(c.platform.playedSounds.size(), 1);
    c.key(Qt::Key_Z, CtrlAlt); // with no break they start none
    QVERIFY(!c.running());
    QCOMPARE(c.window.breaks().kind(), std::optional<BreakKind>(BreakKind::TechnicalTimeout)); // and started none
}

void TestBreaks::lengthsFollowTheKindEachTime()
{
    Court c;
    c.toTechnicalTimeout();
    c.tick(30);
    c.key(Qt::Key_Z, CtrlShift);
    c.winGameForA();
    c.key(Qt::Key_J, Qt::ControlModifier); // an interval after a technical timeout
    QCOMPARE(c.timer()->caption(), QStringLiteral("2:00"));
    QCOMPARE(c.letter(), QStringLiteral("R"));
    c.tick(120);
    c.toTechnicalTimeout(); // and a technical timeout after an interval
    QCOMPARE(c.timer()->caption(), QStringLiteral("1:00"));
    QCOMPARE(c.letter(), QStringLiteral("T"));
}

void TestBreaks::commandsThatStayOpenDuringABreak()
{
    Court c;
    c.toTechnicalTimeout();
    const Side server = c.window.matchState().server;
    c.key(Qt::Key_A, CtrlShift);
    c.key(Qt::Key_B, CtrlShift);
    QCOMPARE(c.window.matchState().pointsA, 10);
    QCOMPARE(c.window.matchState().pointsB, 9);
    c.key(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(c.window.matchState().server, otherSide(server));
    c.key(Qt::Key_J, Qt::ControlModifier); // not finished: nothing
    QCOMPARE(c.window.matchState().game, 1);
    QVERIFY(c.running());
}

void TestBreaks::resetDuringABreakLeavesItRunning()
{
    Court c;
    c.winGameForA();
    c.key(Qt::Key_J, Qt::ControlModifier);
    c.tick(10);
    c.window.confirmResetAll();
    QVERIFY(c.running());
    QCOMPARE(c.window.matchState().game, 1);
    c.tick(110);
    QVERIFY(!c.panelShown());
    QCOMPARE(c.platform.playedSounds.size(), 1);
}

void TestBreaks::missingSoundEndsSilently()
{
    Court c(false);
    c.toTechnicalTimeout();
    c.tick(60);
    QVERIFY(!c.panelShown());
    QVERIFY(c.platform.playedSounds.isEmpty());
    QVERIFY(c.platform.messages.isEmpty());
}

// The desktop's own player, whatever audio this machine has (often none):
// starting the sound must come straight back, again and again.
void TestBreaks::realSoundNeverHoldsTheBoard()
{
    QtPlatform::setSoundModuleFolder(QStringLiteral(SHUTTLEMARK_SOUND_MODULE_DIR));
    QtPlatform platform;
    const QString wav = QStringLiteral(SHUTTLEMARK_SOURCE_DIR "/data/暂停结束.wav");
    QVERIFY(QFileInfo::exists(wav));
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i) {
        platform.playSound(wav);
        QCoreApplication::processEvents();
    }
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    // Qt Multimedia comes in with the first sound, from a module of its own:
    // one that failed to load would leave every break silent.
    QVERIFY(platform.hasSoundPlayer());
}

QTEST_MAIN(TestBreaks)
#include "tst_breaks.moc"
