#include <QImage>
#include <QtTest>

#include "scoreboard/display/boardlabel.h"
#include "scoreboard/display/boardview.h"
#include "scoreboard/match/matchrules.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "tests/support/boardelements.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/programfolder.h"

// What the hall sees while the operator works: the score stays in sight
// through every break, the operator's lines keep off it, a finished game and
// a finished match say so.

namespace {

const QByteArray Names = "[SYS]\nname1=李宗伟\nname2=Lin Dan\nTerm1=马来西亚\nTerm2=中国\n";

struct Board {
    Board(QSize screen, const QByteArray& system)
        : platform(screen, folder.dir.path())
    {
        folder.writeIni(Names + "[SYSTEM]\n" + system);
        window = std::make_unique<ScoreboardWindow>(platform);
        window->show();
    }
    BoardElements b() const { return BoardElements(window.get()); }
    void run(BoardCommand command, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            window->run(command);
    }
    // Points to `side` until its game is won, breaks ended on the way.
    void winGame(Side side)
    {
        const BoardCommand point = side == Side::A ? BoardCommand::PointA : BoardCommand::PointB;
        while (!window->engine().canCloseGame()) {
            if (window->breaks().isRunning())
                window->breaks().end();
            run(point);
        }
    }
    BoardLabel* line(const char* name) const { return b().find<BoardLabel>(name); }
    // An element's place on the window, whatever panel holds it.
    QRect onWindow(const QWidget* w) const { return QRect(w->mapTo(window.get(), QPoint()), w->size()); }

    TestProgramFolder folder;
    FakePlatform platform;
    std::unique_ptr<ScoreboardWindow> window;
};

// Everything of the score and of who plays: the points, the games won in the
// middle row and in the grid, the teams and the names in all three rows.
QList<QWidget*> scoreElements(const BoardElements& b)
{
    QList<QWidget*> score{b.S1, b.S2, b.J1, b.j2, b.G_1, b.G_2, b.Term1, b.Term2, b.Person1, b.Person2, b.xm_1, b.xm_2};
    for (int n = 1; n <= 7; ++n) {
        if (b.A[n]->isVisible())
            score << b.A[n] << b.B[n];
    }
    return score;
}

QString placeOf(const QWidget* w, const QRect& r)
{
    return QStringLiteral("%1 at %2,%3 %4x%5")
        .arg(w->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// The box around the drawn pixels of a label in its text colour.
QRect inkOf(BoardLabel* label)
{
    const QImage image = label->grab().toImage();
    const QColor ink = label->textColor();
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - ink.red()) + qAbs(c.green() - ink.green()) + qAbs(c.blue() - ink.blue()) < 60)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

class TestPublicBoard : public QObject {
    Q_OBJECT
private slots:
    void breakLeavesTheScoreInSight_data();
    void breakLeavesTheScoreInSight();
    void withoutTheKeyTheClockCoversTheScore();
    void operatorLinesKeepOffTheScore_data();
    void operatorLinesKeepOffTheScore();
    void finishedGameSaysSoUntilTheNextGame();
    void bannerNamesTheWinner();
    void gridDigitsReadFromTheStands_data();
    void gridDigitsReadFromTheStands();
};

void TestPublicBoard::breakLeavesTheScoreInSight_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("interval");
    for (const bool interval : {false, true}) {
        for (const QSize screen : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)}) {
            const QString row = QStringLiteral("%1x%2, %3")
                                    .arg(screen.width())
                                    .arg(screen.height())
                                    .arg(interval ? QStringLiteral("interval") : QStringLiteral("technical timeout"));
            QTest::newRow(qPrintable(row)) << screen << interval;
        }
    }
}

void TestPublicBoard::breakLeavesTheScoreInSight()
{
    QFETCH(QSize, screen);
    QFETCH(bool, interval);
    Board t(screen, "FillScreen=1\nBreakBand=1\n");
    if (interval) {
        t.winGame(Side::A);
        t.run(BoardCommand::NextGame);
    } else {
        t.run(BoardCommand::PointA, 11);
    }
    QCOMPARE(t.window->breaks().kind(), interval ? BreakKind::Interval : BreakKind::TechnicalTimeout);
    t.window->breaks().tick();
    const BoardElements b = t.b();
    QVERIFY(b.Panel_Timer->isVisible());
    QVERIFY(b.timer->isVisible());
    QCOMPARE(b.timer->caption(), interval ? QStringLiteral("1:59") : QStringLiteral("0:59"));
    const QRect band = t.onWindow(b.Panel_Timer);
    const QRect board = t.onWindow(t.window->findChild<BoardView*>());
    QVERIFY2(board.contains(band), qPrintable(placeOf(b.Panel_Timer, band)));
    for (QWidget* w : scoreElements(b)) {
        QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        QVERIFY2(!t.onWindow(w).intersects(band),
            qPrintable(placeOf(w, t.onWindow(w)) + QStringLiteral(" under ") + placeOf(b.Panel_Timer, band)));
    }
}

// The design's clock, kept for those who want it: over everything below the
// team row, points and games won included.
void TestPublicBoard::withoutTheKeyTheClockCoversTheScore()
{
    Board t(QSize(1366, 768), "BreakBand=0\n");
    t.run(BoardCommand::PointA, 11);
    const BoardElements b = t.b();
    QVERIFY(b.Panel_Timer->isVisible());
    QCOMPARE(b.Panel_Timer->geometry(), QRect(2, 145, 1362, 616));
    QCOMPARE(b.lbl_rest->geometry(), QRect(6, 300, 57, 72));
    for (QWidget* covered : {static_cast<QWidget*>(b.S1), static_cast<QWidget*>(b.S2), static_cast<QWidget*>(b.G_1)})
        QVERIFY(t.onWindow(covered).intersects(t.onWindow(b.Panel_Timer)));
}

void TestPublicBoard::operatorLinesKeepOffTheScore_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QByteArray>("scoring");
    QTest::newRow("1024x768, 3 games") << QSize(1024, 768) << QByteArray("3x21");
    QTest::newRow("1366x768, 3 games") << QSize(1366, 768) << QByteArray("3x21");
    QTest::newRow("1920x1080, 3 games") << QSize(1920, 1080) << QByteArray("3x21");
    // The widest grid leaves the strip the least room.
    QTest::newRow("1024x768, 5 games") << QSize(1024, 768) << QByteArray("5x11");
    QTest::newRow("1920x1080, 5 games") << QSize(1920, 1080) << QByteArray("5x11");
}

// All three lines at once: a deciding game's interval cue, a scheme waiting
// for the reset, and its game finished.
void TestPublicBoard::operatorLinesKeepOffTheScore()
{
    QFETCH(QSize, screen);
    QFETCH(QByteArray, scoring);
    const int games = scoring == "5x11" ? 5 : 3;
    Board t(screen, "FillScreen=1\nBreakBand=1\nScoring=" + scoring + "\n");
    for (int game = 1; game < games; ++game) {
        t.winGame(game % 2 ? Side::A : Side::B);
        t.run(BoardCommand::NextGame);
        t.window->breaks().end();
    }
    // The deciding game's interval: change ends.
    while (t.window->matchState().pointsA < (games == 5 ? 6 : 11))
        t.run(BoardCommand::PointA);
    QVERIFY(t.line("lbl_ChangeEnds")->isVisible());
    QCOMPARE(t.line("lbl_ChangeEnds")->text(), QStringLiteral("交换场地  Ctrl+E"));
    t.folder.writeIni(t.folder.ini().replace("Scoring=" + scoring, "Scoring=1x21"));
    t.window->openSettings();
    QVERIFY(t.line("lbl_Notice")->isVisible());
    t.winGame(Side::A);
    QVERIFY(t.line("lbl_NextGame")->isVisible());

    const QRect board = t.onWindow(t.window->findChild<BoardView*>());
    for (const char* name : {"lbl_ChangeEnds", "lbl_Notice", "lbl_NextGame"}) {
        BoardLabel* line = t.line(name);
        const QRect place = t.onWindow(line);
        QVERIFY2(board.contains(place), qPrintable(placeOf(line, place)));
        // In the bottom row, beside the grid.
        QVERIFY2(place.top() >= t.onWindow(t.b().Panel_bottom).top() - 1, qPrintable(placeOf(line, place)));
        for (QWidget* w : scoreElements(t.b()))
            QVERIFY2(!t.onWindow(w).intersects(place),
                qPrintable(placeOf(w, t.onWindow(w)) + QStringLiteral(" under ") + placeOf(line, place)));
    }
    // Nothing of the operator's stands in the hall's middle any more.
    QVERIFY(!t.b().lbl_title->geometry().intersects(t.line("lbl_Notice")->geometry()));
}

void TestPublicBoard::finishedGameSaysSoUntilTheNextGame()
{
    Board t(QSize(1366, 768), QByteArray());
    BoardLabel* cue = t.line("lbl_NextGame");
    t.run(BoardCommand::PointB, 4);
    t.winGame(Side::A);
    QCOMPARE(t.window->matchState().pointsA, 21);
    QVERIFY(cue->isVisible());
    QCOMPARE(cue->text(), QStringLiteral("按 Ctrl+J 进入下一局"));
    // The winner's points on the winner's colour, for the whole hall.
    QVERIFY(t.b().S1->isOpaque());
    QCOMPARE(t.b().S1->backgroundColor(), t.window->findChild<BoardView*>()->winnerColor());
    QVERIFY(!t.b().S2->isOpaque());
    // The mark follows the winner to the other end.
    t.run(BoardCommand::ChangeEnds);
    QVERIFY(t.b().S2->isOpaque());
    QVERIFY(!t.b().S1->isOpaque());
    t.run(BoardCommand::ChangeEnds);

    // A point taken back reopens the game: the cue and the mark go.
    t.run(BoardCommand::UndoPointA);
    QVERIFY(cue->isHidden());
    QVERIFY(!t.b().S1->isOpaque());
    t.run(BoardCommand::PointA);
    QVERIFY(cue->isVisible());

    t.run(BoardCommand::NextGame);
    QVERIFY(cue->isHidden());
    QVERIFY(!t.b().S1->isOpaque());
    QCOMPARE(t.window->matchState().game, 2);
}

// The banner names the side that won, by the name the board shows, after
// whatever caption the banner has; a reset takes it away.
void TestPublicBoard::bannerNamesTheWinner()
{
    Board t(QSize(1366, 768), QByteArray());
    t.run(BoardCommand::ChangeEnds); // the winner's name, not the left side's
    for (int game = 1; game <= 2; ++game) {
        t.winGame(Side::B);
        t.run(BoardCommand::NextGame);
    }
    QVERIFY(t.window->engine().matchWon());
    QVERIFY(t.b().pnl_end->isVisible());
    QCOMPARE(t.b().pnl_end->text(), QStringLiteral("比赛结束"));
    BoardLabel* winner = t.line("lbl_EndWinner");
    QVERIFY(winner->isVisible());
    QCOMPARE(winner->text(), QStringLiteral("Lin Dan 获胜"));
    QVERIFY(t.line("lbl_NextGame")->isHidden());

    t.window->confirmResetAll();
    QVERIFY(t.b().pnl_end->isHidden());
}

void TestPublicBoard::gridDigitsReadFromTheStands_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// The grid's scores are at least 5 % of the screen's height when the board
// fills it, and at every size drawn whole inside their cells.
void TestPublicBoard::gridDigitsReadFromTheStands()
{
    QFETCH(QSize, screen);
    Board t(screen, "FillScreen=1\n");
    t.run(BoardCommand::PointA, 8);
    t.winGame(Side::B); // 8-21: the widest pair of digits a game ends on
    t.run(BoardCommand::NextGame);
    const BoardElements b = t.b();
    for (BoardLabel* cell : {b.A[1], b.B[1]}) {
        const QRect ink = inkOf(cell);
        const QString where = placeOf(cell, ink) + QStringLiteral(" in ") + placeOf(cell, cell->rect());
        QVERIFY2(!ink.isEmpty(), qPrintable(where));
        QVERIFY2(ink.height() >= 0.05 * screen.height(), qPrintable(where));
        // Whole: the ink touches no edge of its cell.
        QVERIFY2(cell->rect().adjusted(1, 1, -1, -1).contains(ink), qPrintable(where));
    }
}

QTEST_MAIN(TestPublicBoard)
#include "tst_publicboard.moc"
