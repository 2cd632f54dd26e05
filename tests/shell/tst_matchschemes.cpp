#include <QAction>
#include <QtTest>

#include <cctype>
#include <memory>

#include "scoreboard/display/boardlabel.h"
#include "scoreboard/display/roundedpanel.h"
#include "scoreboard/display/servelight.h"
#include "scoreboard/match/matchrules.h"
#include "scoreboard/settings/settingsfile.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "tests/support/boardelements.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/programfolder.h"

namespace {

// The scoreboard program on one folder, restarted at will, played through its
// own commands. Every in-game interval and every change-of-ends cue is noted
// as "game:A-B" at the moment it appears.
struct Court {
    explicit Court(const QByteArray& ini)
    {
        folder.writeIni(ini);
        start();
    }

    void start()
    {
        window.reset();
        platform = std::make_unique<FakePlatform>(QSize(1366, 768), folder.dir.path());
        window = std::make_unique<ScoreboardWindow>(*platform);
        QObject::connect(&window->breaks(), &Breaks::started, [this](BreakKind kind, int) {
            if (kind == BreakKind::TechnicalTimeout)
                intervals << where();
        });
    }

    QString where() const
    {
        const MatchState& m = window->matchState();
        return QStringLiteral("%1:%2-%3").arg(m.game).arg(m.pointsA).arg(m.pointsB);
    }
    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    BoardElements board() const { return BoardElements(window.get()); }
    BoardLabel* cue() const { return window->findChild<BoardLabel*>(QStringLiteral("lbl_ChangeEnds")); }
    BoardLabel* notice() const { return window->findChild<BoardLabel*>(QStringLiteral("lbl_Notice")); }
    int gameNumbersShown() const
    {
        int shown = 0;
        for (int n = 1; n <= MatchState::SlotCount; ++n)
            shown += board().j_[n]->isHidden() ? 0 : 1;
        return shown;
    }

    // "20a" twenty points to A, "9ab" nine rounds of A then B, "j" next game,
    // "e" change ends, "R" restart the program. A running break is ended before
    // each point, so every point counts.
    void play(const QByteArray& script)
    {
        for (const QByteArray& token : script.split(' ')) {
            if (token == "R") {
                start();
                continue;
            }
            int digits = 0;
            while (digits < token.size() && std::isdigit(static_cast<unsigned char>(token[digits])))
                ++digits;
            const int rounds = digits ? token.left(digits).toInt() : 1;
            for (int i = 0; i < rounds; ++i) {
                for (char c : token.mid(digits))
                    step(c);
            }
        }
    }

    void step(char c)
    {
        switch (c) {
        case 'j': action("Action_NextJu")->trigger(); return;
        case 'e': action("Action_ChangeEnds")->trigger(); return;
        }
        if (window->breaks().isRunning())
            action("Action_rest")->trigger();
        action(c == 'a' ? "Act_A_inc" : "Act_B_inc")->trigger();
        if (!cue()->isHidden())
            cues << where();
    }

    TestProgramFolder folder;
    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<ScoreboardWindow> window;
    QStringList intervals;
    QStringList cues;
};

QByteArray scoringIni(const QByteArray& scheme)
{
    return "[SYS]\nname1=林丹\nname2=李宗伟\nTerm1=北京队\nTerm2=上海队\n[SYSTEM]\nScoring=" + scheme + "\n";
}

QString finals(const MatchState& m)
{
    QStringList games;
    for (int n = 1; n < m.game; ++n)
        games << QStringLiteral("%1-%2").arg(m.gameScoreA[n]).arg(m.gameScoreB[n]);
    return games.join(QLatin1Char(' '));
}

} // namespace

class TestMatchSchemes : public QObject {
    Q_OBJECT
private slots:
    void wholeMatch_data();
    void wholeMatch();
    void changeOfEndsMovesBothHalves();
    void schemeSetting_data();
    void schemeSetting();
    void changedSchemeWaitsForResetAll();
    void restartKeepsTheSchemeTheMatchBeganWith();
};

// Each scheme from 0-0 to match over through the board's commands, with the
// change of ends at the deciding game's interval and a restart after it. The
// journal keeps every point over the restart, so the deciding game goes on
// from where it stood, the players still at their new ends.
void TestMatchSchemes::wholeMatch_data()
{
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("intervals");
    QTest::addColumn<QStringList>("cues");
    QTest::addColumn<QString>("finals");
    QTest::addColumn<int>("games");
    QTest::newRow("3x21, 29-29 to 30") << QByteArray("3x21")
                                       << QByteArray("20a 20b 9ab b j 21a j 5a 10b b e R 10a 11b 10b j")
                                       << QStringList{"1:11-0", "2:11-0", "3:5-11"}
                                       << QStringList{"3:5-11"} << QStringLiteral("29-30 21-0 15-21") << 3;
    QTest::newRow("3x15, 20-20 to 21") << QByteArray("3x15")
                                       << QByteArray("14a 14b 2b j 14a 14b 6ab a j 7b 8a e R 8a 7b 7a j")
                                       << QStringList{"1:8-0", "2:8-0", "3:8-7"}
                                       << QStringList{"3:8-7"} << QStringLiteral("14-16 21-20 15-7") << 3;
    QTest::newRow("2x21+11") << QByteArray("2x21+11") << QByteArray("21a j 21b j 5a 5b b e R 6a 5b 5a j")
                             << QStringList{"1:11-0", "2:0-11", "3:5-6"} << QStringList{"3:5-6"}
                             << QStringLiteral("21-0 0-21 11-6") << 3;
    QTest::newRow("1x21") << QByteArray("1x21") << QByteArray("10a 10b 1b e R 21b j")
                          << QStringList{"1:10-11"} << QStringList{"1:10-11"}
                          << QStringLiteral("10-21") << 1;
    QTest::newRow("5x11") << QByteArray("5x11")
                          << QByteArray("11a j 11b j 10a 10b 2a j 10a 10b 4ab b j 5a 5b a e R 5a 6b 5b j")
                          << QStringList{"5:6-5"} << QStringList{"5:6-5"}
                          << QStringLiteral("11-0 0-11 12-10 14-15 11-5") << 5;
}

void TestMatchSchemes::wholeMatch()
{
    QFETCH(QByteArray, scheme);
    QFETCH(QByteArray, script);
    QFETCH(QStringList, intervals);
    QFETCH(QStringList, cues);
    QFETCH(QString, finals);
    QFETCH(int, games);

    Court c(scoringIni(scheme));
    QCOMPARE(c.window->engine().schemeName(), scheme);
    QCOMPARE(c.gameNumbersShown(), games);
    c.play(script);

    const MatchState& m = c.window->matchState();
    QCOMPARE(c.intervals, intervals);
    QCOMPARE(c.cues, cues);
    QCOMPARE(::finals(m), finals);
    QVERIFY(c.window->engine().matchWon());
    QVERIFY(!c.board().pnl_end->isHidden());
    QVERIFY(c.cue()->isHidden());
    // The ends changed once, and the restart kept them.
    QCOMPARE(m.leftSide, Side::B);
    QCOMPARE(c.board().Term1->text(), QStringLiteral("上海队"));
    QCOMPARE(c.gameNumbersShown(), games);
    SettingsFile stored(c.folder.path());
    QCOMPARE(stored.readString("SYS", "MatchScoring", ""), scheme);
    QCOMPARE(stored.readString("SYS", "LeftSide", ""), QByteArray("B"));
    QVERIFY(c.platform->messages.isEmpty());
}

void TestMatchSchemes::changeOfEndsMovesBothHalves()
{
    Court c(scoringIni("3x21"));
    c.play("21a j 3b 2a");
    const MatchState before = c.window->matchState();
    const auto halves = [&c] {
        const BoardElements b = c.board();
        return QStringList{b.Term1->text(), b.Person1->text(), b.xm_1->text(), b.S1->text(), b.J1->text(),
                   b.G_1->text(), b.A[1]->text(), b.Light1->isHidden() ? QStringLiteral("-") : QStringLiteral("serve")}
                   .join(QLatin1Char('|'))
            + QLatin1Char('/')
            + QStringList{b.Term2->text(), b.Person2->text(), b.xm_2->text(), b.S2->text(), b.j2->text(), b.G_2->text(),
                b.B[1]->text(), b.Light2->isHidden() ? QStringLiteral("-") : QStringLiteral("serve")}
                  .join(QLatin1Char('|'));
    };
    const QString aLeft = QStringLiteral("北京队|林丹|林丹|2|1|1|21|serve/上海队|李宗伟|李宗伟|3|0|0|0|-");
    const QString bLeft = QStringLiteral("上海队|李宗伟|李宗伟|3|0|0|0|-/北京队|林丹|林丹|2|1|1|21|serve");
    QCOMPARE(halves(), aLeft);
    QVERIFY(c.board().A[1]->isOpaque()); // A's won game, in the top row

    c.step('e');
    QCOMPARE(halves(), bLeft);
    QVERIFY(c.board().B[1]->isOpaque()); // the same cell, now in the bottom row
    const MatchState& after = c.window->matchState();
    QCOMPARE(after.pointsA, before.pointsA);
    QCOMPARE(after.pointsB, before.pointsB);
    QCOMPARE(after.server, before.server);
    QCOMPARE(after.gameScoreA, before.gameScoreA);

    // A's points still go to A, now shown on the right.
    c.step('a');
    QCOMPARE(c.window->matchState().pointsA, 3);
    QCOMPARE(c.board().S2->text(), QStringLiteral("3"));
    QCOMPARE(c.board().S1->text(), QStringLiteral("3"));
    // A second change brings A back; settings applied again keep the ends.
    c.step('e');
    c.step('e');
    c.window->openSettings();
    QCOMPARE(c.board().Term1->text(), QStringLiteral("上海队"));
    QCOMPARE(c.board().xm_1->text(), QStringLiteral("李宗伟"));
    // Reset all starts the next match with A on the left.
    c.window->confirmResetAll();
    QCOMPARE(c.window->matchState().leftSide, Side::A);
    QCOMPARE(c.board().Term1->text(), QStringLiteral("北京队"));
    QCOMPARE(SettingsFile(c.folder.path()).readString("SYS", "LeftSide", ""), QByteArray("A"));
}

void TestMatchSchemes::schemeSetting_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("plays");
    QTest::addColumn<int>("messages");
    QTest::newRow("no key") << QByteArray("[SYS]\nTitle=x\n") << QByteArray("3x21") << 0;
    QTest::newRow("typed by hand") << QByteArray("[system]\nscoring= 3X15 \n") << QByteArray("3x15") << 0;
    QTest::newRow("unknown") << QByteArray("[SYSTEM]\nScoring=3x17\n") << QByteArray("3x21") << 1;
    QTest::newRow("empty") << QByteArray("[SYSTEM]\nScoring=\n") << QByteArray("3x21") << 1;
    QTest::newRow("damaged stored scheme")
        << QByteArray("[SYS]\nGame=2\nMatchScoring=9x9\n[SYSTEM]\nScoring=5x11\n") << QByteArray("5x11") << 0;
}

// An unknown name plays the default and is reported once, however often the
// settings are read again.
void TestMatchSchemes::schemeSetting()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, plays);
    QFETCH(int, messages);
    Court c(ini);
    QCOMPARE(c.window->engine().schemeName(), plays);
    const CountingScheme& scheme = c.window->engine().scheme();
    QCOMPARE(c.window->breaks().length(BreakKind::Interval), scheme.breakBetweenGamesSeconds);
    QCOMPARE(c.window->breaks().length(BreakKind::TechnicalTimeout), scheme.inGameIntervalSeconds);
    c.window->openSettings();
    c.window->confirmResetAll();
    QCOMPARE(c.window->engine().schemeName(), plays);
    QCOMPARE(c.platform->messages.size(), messages);
    if (messages)
        QVERIFY(c.platform->messages[0].text.contains(QStringLiteral("3x21")));
    QVERIFY(c.notice()->isHidden());
}

void TestMatchSchemes::changedSchemeWaitsForResetAll()
{
    Court c(scoringIni("3x21"));
    c.platform->settingsDialog = [](SettingsFile& f) { f.writeString("SYSTEM", "Scoring", "5x11"); };

    // Before the first point the new scheme is taken at once.
    c.window->openSettings();
    QCOMPARE(c.window->engine().schemeName(), QByteArray("5x11"));
    QCOMPARE(c.gameNumbersShown(), 5);
    QVERIFY(c.notice()->isHidden());

    // Once a point is played it waits, and the board says so.
    c.play("a");
    c.platform->settingsDialog = [](SettingsFile& f) { f.writeString("SYSTEM", "Scoring", "3x15"); };
    c.window->openSettings();
    QCOMPARE(c.window->engine().schemeName(), QByteArray("5x11"));
    QVERIFY(!c.notice()->isHidden());
    QVERIFY(c.notice()->text().contains(QStringLiteral("3x15")));
    c.play("10a");
    QCOMPARE(c.window->matchState().game, 1);
    QVERIFY(c.window->engine().isGameOrMatchOver()); // 11-0 under 5x11

    c.window->confirmResetAll();
    QCOMPARE(c.window->engine().schemeName(), QByteArray("3x15"));
    QCOMPARE(c.window->breaks().length(BreakKind::Interval), 120);
    QCOMPARE(c.gameNumbersShown(), 3);
    QVERIFY(c.notice()->isHidden());
    c.play("8a");
    QCOMPARE(c.intervals, QStringList{"1:8-0"});
}

void TestMatchSchemes::restartKeepsTheSchemeTheMatchBeganWith()
{
    Court c(scoringIni("3x15"));
    c.play("15a j");
    // Changed by hand while the program was closed.
    SettingsFile(c.folder.path()).writeString("SYSTEM", "Scoring", "1x21");
    c.start();
    QCOMPARE(c.window->engine().schemeName(), QByteArray("3x15"));
    QCOMPARE(c.window->matchState().game, 2);
    QCOMPARE(c.window->matchState().gamesWonA, 1);
    QVERIFY(!c.notice()->isHidden());
    QCOMPARE(c.gameNumbersShown(), 3);
    c.play("15b j");
    QCOMPARE(::finals(c.window->matchState()), QStringLiteral("15-0 0-15"));
    QVERIFY(!c.window->engine().matchWon());
}

QTEST_MAIN(TestMatchSchemes)
#include "tst_matchschemes.moc"
