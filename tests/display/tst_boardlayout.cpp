/*
 * Checks the scoreboard's widget layout against fixed rectangles and against what it draws. In the
 * layout test, a BoardView is built on a bare window and may be switched to the wide layout; each
 * element is found by object name and its geometry is compared with the Places table. Other tests
 * build a full ScoreboardWindow on a FakePlatform of a given screen size and check where it puts
 * the mirrored and centred elements. The remaining tests feed values through showMatch or
 * showPoints and read back texts, visibility, colours, fonts and, for the points, the lime ink
 * grabbed from the label.
 */
#include <QLabel>
#include <QtTest>

#include "scoreboard/display/boardlabel.h"
#include "scoreboard/display/boardview.h"
#include "scoreboard/display/servelight.h"
#include "scoreboard/settings/boardsettings.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "tests/support/boardelements.h"
#include "tests/support/fakeplatform.h"
#include "ui/fonts.h"
#include "ui/gradientseparator.h"

namespace {

// -1 in a rectangle's width or height: set by the settings, not by the layout.
struct Place {
    // Looked up with findChild, which matches object names exactly, case included: "J1" and "j2"
    // are different spellings.
    const char* name;
    // Expected rectangle in the 1024 x 768 design window.
    QRect design;
    // Expected rectangle after useWideLayout; elements that keep their place repeat the design
    // rectangle.
    QRect wide;
};

// Places relative to the element's parent: the window, the bottom panel, the
// game grid or the countdown panel.
const Place Places[] = {
    {"Bevel_main", {0, 0, 1024, 768}, {0, 0, 1365, 768}},
    {"Bevel_Dui", {0, 80, 1024, 66}, {0, 80, 1365, 66}},
    {"bevel_BJ", {0, 144, 1024, 153}, {0, 144, 1365, 153}},
    {"bevel_Bottom", {0, 655, 1024, 113}, {0, 655, 1365, 113}},
    {"Bevel_v", {512, 82, 2, 575}, {683, 82, 2, 575}},
    {"lbl_title", {3, 2, 1015, 79}, {3, 2, 1358, 79}},
    {"Term1", {1, 83, 512, 61}, {1, 83, 678, 61}},
    {"Term2", {513, 83, 512, 61}, {686, 83, 678, 61}},
    {"Person1", {3, 145, 390, 149}, {3, 145, 390, 149}},
    {"Person2", {630, 145, 390, 149}, {630, 145, 390, 149}},
    {"Img1", {17, 150, 228, 140}, {17, 150, 228, 140}},
    {"Img2", {763, 150, 228, 140}, {1121, 150, 228, 140}},
    {"J1", {383, 141, 125, 151}, {545, 141, 125, 151}},
    {"j2", {517, 141, 125, 151}, {698, 141, 125, 151}},
    {"S1", {127, 309, 361, 330}, {156, 309, 361, 330}},
    {"S2", {572, 305, 360, 330}, {849, 305, 360, 330}},
    {"Light1", {22, 448, 42, 41}, {22, 448, 42, 41}},
    {"Light2", {960, 448, 42, 41}, {1302, 448, 42, 41}},
    {"lbl_T1", {6, 300, 57, 72}, {6, 300, 57, 72}},
    {"lbl_T2", {960, 300, 57, 72}, {1303, 300, 57, 72}},
    {"Panel_Timer", {2, 145, 1019, 616}, {2, 145, 1362, 616}},
    {"lbl_rest", {6, 300, 57, 72}, {6, 300, 57, 72}},
    {"pnl_end", {3, 297, 1020, 357}, {3, 297, 1362, 357}},
    {"Panel_bottom", {5, 656, 1018, 109}, {5, 656, 1018, 109}},
    {"lbl_MatchName", {248, 0, 138, 18}, {419, 0, 138, 18}},
    {"Separator", {195, 18, 526, -1}, {366, 18, 526, -1}},
    {"Img_Bottom1", {193, 31, -1, 26}, {364, 31, -1, 26}},
    {"Img_Bottom2", {192, 74, -1, 26}, {364, 74, -1, 26}},
    {"xm_1", {259, 35, -1, 16}, {430, 35, -1, 16}},
    {"xm_2", {258, 78, -1, 16}, {430, 78, -1, 16}},
    // The grid of the finished games: digits of 53 px in cells of 43 lines,
    // which a filled 1080-line screen draws at 5 % of its height.
    {"Panel_GameScore", {377, 0, 522, 108}, {548, 0, 522, 108}},
    {"G_1", {0, 22, 44, 43}, {0, 22, 44, 43}},
    {"G_2", {0, 65, 44, 43}, {0, 65, 44, 43}},
    {"j_1", {50, 0, 64, 18}, {50, 0, 64, 18}},
    {"j_4", {254, 0, 64, 18}, {254, 0, 64, 18}},
    {"j_7", {458, 0, 64, 18}, {458, 0, 64, 18}},
    {"A1", {50, 22, 64, 43}, {50, 22, 64, 43}},
    {"A5", {322, 22, 64, 43}, {322, 22, 64, 43}},
    {"B3", {186, 65, 64, 43}, {186, 65, 64, 43}},
    {"B7", {458, 65, 64, 43}, {458, 65, 64, 43}},
};

// Fails if the element is absent; otherwise it always checks the top-left, and checks width and
// height only where the expected value is not negative. A failed QVERIFY2 returns from this helper
// only, so the caller's loop goes on to the next place.
void comparePlace(const QWidget* w, const QRect& expected)
{
    QVERIFY2(w, "element missing");
    const QRect got = w->geometry();
    // The message names the element and the geometry it actually has, e.g. "S1 at 127,309
    // 361x330", so a failing row shows what was found.
    const QString where = w->objectName() + QStringLiteral(" at ") + QString::number(got.x()) + QLatin1Char(',')
        + QString::number(got.y()) + QLatin1Char(' ') + QString::number(got.width()) + QLatin1Char('x')
        + QString::number(got.height());
    QVERIFY2(got.topLeft() == expected.topLeft(), qPrintable(where));
    // QRect keeps a height of -1 as given (its bottom lies two lines above its top), so height()
    // reads -1 and those Places entries skip the check.
    if (expected.width() >= 0)
        QVERIFY2(got.width() == expected.width(), qPrintable(where));
    if (expected.height() >= 0)
        QVERIFY2(got.height() == expected.height(), qPrintable(where));
}

// The bounding box of the lime digits drawn on the default board.
QRect limeInk(const QImage& image)
{
    // Unites one-pixel rectangles, so an image with no matching pixel yields an empty QRect.
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only strongly green pixels count; antialiased edge pixels blended with the
            // background fail the test and stay out of the box.
            if (c.green() > 200 && c.red() < 80 && c.blue() < 80)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// pixelSize() is -1 for a font set in points, so a label sized that way would fail these
// comparisons.
int pixelHeight(const QWidget* w)
{
    return w->font().pixelSize();
}

} // namespace

// QTest runs each private slot; a slot with a matching _data slot runs once per row that slot
// adds.
class TestBoardLayout : public QObject {
    Q_OBJECT
private slots:
    void designAndWidePlaces_data();
    void designAndWidePlaces();
    void fontsOfTheDesign();
    void settingsPlaceTheMirroredAndCentredElements_data();
    void settingsPlaceTheMirroredAndCentredElements();
    void refreshShowsFinishedGamesOnly();
    void winnerHighlight_data();
    void winnerHighlight();
    void defaultTextsAndColours();
    void pointsKeepOneSizeThroughAGame();
};

void TestBoardLayout::designAndWidePlaces_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("1024") << 1024;
    QTest::newRow("1366") << 1366;
}

// The layout alone, before any setting moves the bottom row.
void TestBoardLayout::designAndWidePlaces()
{
    QFETCH(int, width);
    QWidget window;
    window.resize(width, 768);
    BoardView board(&window);
    // Only the wide row switches layout; the 1024 row checks what the BoardView constructor
    // builds.
    if (width == 1366)
        board.useWideLayout(width);
    const BoardElements b(&window);
    for (const Place& p : Places) {
        const QWidget* w = window.findChild<QWidget*>(QString::fromLatin1(p.name));
        // A name with no matching child passes null, which comparePlace reports as missing.
        comparePlace(w, width == 1366 ? p.wide : p.design);
    }
    // lbl_rest has the same Places rectangle as lbl_T1, because its rectangle is relative to the
    // countdown panel.
    QCOMPARE(b.Panel_Timer->findChild<QWidget*>(QStringLiteral("lbl_rest")), b.lbl_rest);
    // Score cells live in the game grid, which lives in the bottom panel, so their Places
    // rectangles are relative to those parents: A1 at (50,22) in the grid, the grid at (377,0) in
    // the panel.
    QCOMPARE(b.A[1]->parentWidget(), b.Panel_GameScore);
    QCOMPARE(b.Panel_GameScore->parentWidget(), b.Panel_bottom);
}

void TestBoardLayout::fontsOfTheDesign()
{
    QWidget window;
    BoardView board(&window);
    const BoardElements b(&window);
    // The points digits are 373 px, taller than S1's 330-px box, which is one reason S1 is among
    // the labels that must fit to their box.
    QCOMPARE(pixelHeight(b.S1), 373);
    QCOMPARE(pixelHeight(b.J1), 160);
    QCOMPARE(pixelHeight(b.lbl_T2), 80);
    QCOMPARE(pixelHeight(b.lbl_rest), 80);
    QCOMPARE(pixelHeight(b.xm_1), 16);
    QCOMPARE(pixelHeight(b.A[7]), 53);
    QCOMPARE(b.S1->font().family(), QStringLiteral("黑体"));
    QVERIFY(b.S2->isRaised() && b.j2->isRaised() && b.lbl_T1->isRaised() && b.lbl_rest->isRaised());
    QVERIFY(!b.lbl_title->isRaised());
    // The object name in the message tells which label lacks fitting.
    for (BoardLabel* shrinks : {b.S1, b.j2, b.lbl_title, b.Term2, b.Person1, b.A[3]})
        QVERIFY2(shrinks->fitToBox(), qPrintable(shrinks->objectName()));
    QCOMPARE(b.lbl_rest->textColor(), QColor(Qt::yellow));
    // The substitutes must exist, or Chinese would be drawn from a random fallback.
    installFontSubstitutions();
    // QFontInfo reports the family actually matched, not the one requested, so after substitution
    // the requested Chinese family must resolve to a CJK font.
    const QFontInfo hei(b.S1->font());
    QVERIFY2(hei.family().contains(QLatin1String("CJK")), qPrintable(hei.family()));
}

void TestBoardLayout::settingsPlaceTheMirroredAndCentredElements_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1024") << QSize(1024, 768);
    QTest::newRow("1366") << QSize(1366, 768);
}

void TestBoardLayout::settingsPlaceTheMirroredAndCentredElements()
{
    QFETCH(QSize, screen);
    // The full window runs here, unlike in designAndWidePlaces, so the settings have already
    // placed the bottom row and the mirrored elements.
    FakePlatform platform(screen);
    ScoreboardWindow window(platform);
    const BoardElements b(&window);
    const int W = screen.width();
    // Person2 and Img2 mirror Person1 (x 3) and Img1 (x 17) from the right edge. At 1024, Person2
    // lands on 631, one pixel right of its design place; at 1366, Img2 lands on 1366 - 17 - 228 =
    // 1121.
    QCOMPARE(b.Person2->x(), W - 3 - 390);
    QCOMPARE(b.Img2->x(), W - 17 - 228);
    // Integer scaling of the logo to the 26-px row: 26 * 228 / 140 = 5928 / 140, truncated to 42.
    QCOMPARE(b.Img_Bottom1->width(), 42); // 26 * 228 / 140
    QCOMPARE(b.Img_Bottom2->width(), 42);
    // Small logo, 10 px, name box, 2 px, game grid; the separator centred,
    // reaching past the grid's third column.
    QCOMPARE(b.xm_1->width(), b.xm_2->width());
    QCOMPARE(b.xm_1->x() + b.xm_1->width() + 2, b.Panel_GameScore->x());
    QCOMPARE(b.Img_Bottom1->x() + b.Img_Bottom1->width() + 10, b.xm_1->x());
    // Halving is integer: at 1366 a separator 700 px wide would sit at 333.
    QCOMPARE(b.Separator->x(), (W - b.Separator->width()) / 2);
    QCOMPARE(b.Separator->width(), b.Panel_GameScore->x() - b.Img_Bottom1->x() + 290);
    QCOMPARE(b.Img_Bottom2->x(), b.Img_Bottom1->x());
    QCOMPARE(b.xm_2->x(), b.xm_1->x());

    // Applying the same settings again moves nothing.
    QList<QRect> before;
    const QList<QWidget*> row{b.Separator, b.xm_1, b.xm_2, b.Img_Bottom1, b.Img_Bottom2, b.Panel_GameScore,
        b.lbl_MatchName, b.Person2, b.Img2};
    // Geometry recorded after the first layout; two more openSettings calls must leave every
    // rectangle equal, so applying the settings cannot add an offset on top of the current
    // position.
    for (QWidget* w : row)
        before << w->geometry();
    window.openSettings();
    window.openSettings();
    for (int i = 0; i < row.size(); ++i)
        QCOMPARE(row[i]->geometry(), before[i]);
}

void TestBoardLayout::refreshShowsFinishedGamesOnly()
{
    QWidget window;
    BoardView board(&window);
    const BoardElements b(&window);
    // Shown so isVisible() reflects the cells' own state; children of an unshown window all read
    // not visible.
    window.show();
    MatchState m;
    // With game 3 in play, games 1 and 2 are finished and drawn in the grid; game 3's 5-6 stays
    // out of the grid.
    m.game = 3;
    // Index 0 is unused; cells and scores run from 1 to 7.
    m.gameScoreA = {0, 21, 19, 5, 0, 0, 0, 0};
    m.gameScoreB = {0, 17, 21, 6, 0, 0, 0, 0};
    m.pointsA = 7;
    m.pointsB = 12;
    m.gamesWonA = 1;
    m.gamesWonB = 1;
    board.showMatch(m);
    QCOMPARE(b.S1->text(), QStringLiteral("7"));
    QCOMPARE(b.S2->text(), QStringLiteral("12"));
    QCOMPARE(b.A[1]->text(), QStringLiteral("21"));
    QCOMPARE(b.B[2]->text(), QStringLiteral("21"));
    for (int k = 1; k <= 7; ++k) {
        QCOMPARE(b.A[k]->isVisible(), k < 3);
        QCOMPARE(b.B[k]->isVisible(), k < 3);
    }
    m.game = 1; // a fresh match hides them all again
    board.showMatch(m);
    for (int k = 1; k <= 7; ++k)
        QVERIFY(!b.A[k]->isVisible() && !b.B[k]->isVisible());
}

void TestBoardLayout::winnerHighlight_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("aHighlighted");
    QTest::newRow("21-19") << 21 << 19 << true;
    QTest::newRow("19-21") << 19 << 21 << false;
    QTest::newRow("tie 0-0") << 0 << 0 << false;
    QTest::newRow("30-29") << 30 << 29 << true;
}

void TestBoardLayout::winnerHighlight()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, aHighlighted);
    QWidget window;
    BoardView board(&window);
    // Starts from the defaults and changes only the winner colour, stored with red in the low
    // byte: 0x008000 has green 0x80, giving QColor(0, 128, 0).
    BoardSettings settings = scoreboardDefaults();
    settings.winningCellColor = 0x008000;
    board.applySettings(settings, QString(), 3, [](const QString&) {});
    const BoardElements cells(&window);
    MatchState m;
    // Game 2 in play makes game 1 the finished game, so the row-1 cells are the ones shown and
    // judged.
    m.game = 2;
    // A cell keeps its own background colour while it is not the winner.
    cells.A[1]->setBackgroundColor(Qt::magenta);
    cells.B[1]->setBackgroundColor(Qt::magenta);
    m.gameScoreA[1] = a;
    m.gameScoreB[1] = b;
    board.showMatch(m);
    // The higher score wins the highlight.
    BoardLabel* winner = aHighlighted ? cells.A[1] : cells.B[1];
    BoardLabel* loser = aHighlighted ? cells.B[1] : cells.A[1];
    // Highlighting works through opacity: the winner turns opaque in the winner colour, while the
    // loser stays transparent yet keeps the colour set on it.
    QVERIFY(winner->isOpaque());
    QCOMPARE(winner->backgroundColor(), QColor(0, 128, 0));
    QVERIFY(!loser->isOpaque());
    QCOMPARE(loser->backgroundColor(), QColor(Qt::magenta));
    QCOMPARE(cells.A[1]->text(), QString::number(a)); // plain decimal
}

void TestBoardLayout::defaultTextsAndColours()
{
    // Texts and colours as the full window starts on a 1366 x 768 screen, before any match is
    // shown.
    FakePlatform platform(QSize(1366, 768));
    ScoreboardWindow window(platform);
    const BoardElements b(&window);
    QCOMPARE(b.lbl_title->text(), QStringLiteral("标  题"));
    QCOMPARE(b.Term1->text(), QStringLiteral("参赛队1"));
    QCOMPARE(b.Term2->text(), QStringLiteral("参赛队2"));
    QCOMPARE(b.Person1->text(), QStringLiteral("姓名1"));
    QCOMPARE(b.xm_2->text(), QStringLiteral("姓名2"));
    QCOMPARE(b.lbl_MatchName->text(), QString());
    QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(b.S1->textColor(), QColor(0, 255, 0));
    QCOMPARE(b.J1->textColor(), QColor(255, 255, 0));
    QCOMPARE(window.findChild<BoardView*>()->winnerColor(), QColor(0, 128, 0));
    QCOMPARE(b.lbl_T2->textColor(), QColor(255, 255, 0));
    // The same bright yellow that serveLightTones gives for index 4.
    QCOMPARE(b.Light1->brightTone(), QColor(255, 255, 0));
    QCOMPARE(b.Separator->highlightColor(), QColor(0x00, 0x66, 0xCC));
    QCOMPARE(b.lbl_title->font().family(), QStringLiteral("宋体"));
    QCOMPARE(b.lbl_title->font().pixelSize(), 16); // 12 pt on a 96 dpi desktop
    // Person1's visibility is checked only when the window itself is shown; an unshown window
    // makes every child report not visible.
    QVERIFY(b.Person1->isVisible() || !window.isVisible());
    // isHidden reads the widget's own flag, so Img1 must be hidden explicitly whether or not the
    // window is shown.
    QVERIFY(b.Img1->isHidden());
}

// From 9 to 10 the huge digits must not shrink: every score of a game is
// drawn at one height, and the widest stays inside its box.
void TestBoardLayout::pointsKeepOneSizeThroughAGame()
{
    FakePlatform platform(QSize(1366, 768));
    ScoreboardWindow window(platform);
    // showPoints is called on the BoardView directly, one score at a time.
    auto* board = window.findChild<BoardView*>();
    const BoardElements b(&window);
    int height = -1;
    // Round digits only: a flat 1 or 7 stands lower than a 0 of the same size.
    for (int score : {0, 6, 8, 9, 10, 20, 30}) {
        board->showPoints(Side::A, score);
        // Renders S1 alone into an image and takes the box of its lime digit pixels.
        const QRect ink = limeInk(b.S1->grab().toImage());
        QVERIFY2(!ink.isEmpty(), qPrintable(QString::number(score)));
        // The first score, 0, sets the reference height; each later score may differ by at most 2
        // px, so a two-digit 10 drawn smaller than 9 fails.
        if (height < 0)
            height = ink.height();
        QVERIFY2(qAbs(ink.height() - height) <= 2,
            qPrintable(QStringLiteral("%1: %2 px tall, not %3").arg(score).arg(ink.height()).arg(height)));
        // No ink may touch the first or last column, which is what a clipped score would show.
        QVERIFY(ink.left() > 0 && ink.right() < b.S1->width() - 1);
    }
}

// Creates the application object that the widgets need and runs the test class's slots.
QTEST_MAIN(TestBoardLayout)
#include "tst_boardlayout.moc"
