/*
 * Drives the scoreboard window end to end through its keyboard shortcuts, popup-menu entries and
 * actions, then checks both the match state and what the board widgets show. Every test builds the
 * window over a FakePlatform, which records messages, questions, opened documents and about texts
 * instead of showing them, and answers confirmations from its answerYes flag. Board1366 shows and
 * activates the window and sends key clicks to it. Widget lookups go through a BoardElements
 * rebuilt on each call, and scores are read through matchState().
 */
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include "scoreboard/display/boardlabel.h"
#include "scoreboard/display/boardview.h"
#include "scoreboard/display/cardchips.h"
#include "scoreboard/display/roundedpanel.h"
#include "scoreboard/display/servelight.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "tests/support/boardelements.h"
#include "tests/support/fakeplatform.h"

namespace {

// Pairs a key with its modifiers so a shortcut can be named once and handed to press or rally.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};

// First shortcuts of the scoring, next-game and serve-swap commands; commandTable checks that the
// actions carry them.
const Key CtrlA{Qt::Key_A, Qt::ControlModifier};
const Key CtrlB{Qt::Key_B, Qt::ControlModifier};
const Key CtrlJ{Qt::Key_J, Qt::ControlModifier};
const Key CtrlF{Qt::Key_F, Qt::ControlModifier};
const Key CtrlShiftA{Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier};
const Key CtrlShiftB{Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier};

// A shown, active scoreboard window on a fake desktop.
struct Board1366 {
    // The 1366x768 default is a size at which startUpFollowsTheScreen expects no advice message.
    explicit Board1366(QSize screen = QSize(1366, 768))
        : platform(screen)
        , window(platform)
    {
        window.show();
        window.activateWindow();
        // Window shortcuts reach the window only while it is active, so key clicks must wait for
        // this; on failure QVERIFY only returns from the constructor.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    void press(const Key& k, int times = 1)
    {
        // A count of zero or less sends nothing.
        for (int i = 0; i < times; ++i)
            QTest::keyClick(&window, k.key, k.mods);
    }

    // Points as an umpire gives them: a break that is running is cut short
    // first, or the point would be refused.
    void rally(const Key& k, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            // Ctrl+Shift+Z is the shortcut of Action_TechPause, which ends a running break.
            // isHidden reads the panel's own flag, so the check does not depend on its parents
            // being shown.
            if (!b().Panel_Timer->isHidden())
                press({Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier});
            press(k);
        }
    }

    // Looks the action up by object name among all of the window's children; yields null when no
    // child has that name.
    QAction* action(const char* name) const { return window.findChild<QAction*>(QString::fromLatin1(name)); }

    // Popup entries are separate objects under the context menu, named differently from the
    // window's actions (A11 rather than Act_A_inc).
    QAction* entry(const char* name) const
    {
        return window.contextMenu()->findChild<QAction*>(QString::fromLatin1(name));
    }

    QString shown(BoardLabel* label) const { return label->text(); }
    // Built anew on each call, so every lookup sees the window's current children.
    BoardElements b() const { return BoardElements(&window); }
    // A reference into the window, so a read after a command sees that command's result.
    const MatchState& m() const { return window.matchState(); }

    // Declared before window, so it is constructed first and is destroyed only after the window.
    FakePlatform platform;
    ScoreboardWindow window;
};

} // namespace

class TestScoreboardWindow : public QObject {
    Q_OBJECT
private slots:
    void startUpFollowsTheScreen_data();
    void startUpFollowsTheScreen();
    void startsFresh();
    void commandTable();
    void scoreSheetOfTheMatchInPlay();
    void cardsSuspensionAndEndingOnTheBoard();
    void popupMenuEntries();
    void shortcutsFireWhateverChildHasFocus();
    void secondShortcutsActAsFirst();
    void serveLightsFollowTheRally();
    void menuEntriesTriggerTheCommands();
    void wholeMatchFromTheKeyboard();
    void nextGameBeforeTheEndDoesNothing();
    void pointsRefusedWhileACountdownRuns();
    void scoringAsksForTheBreaks();
    void pauseCommandsWaitForTheFirstReset();
    void resetAllAsksFirst();
    void aboutHelpAndExit();
};

// Each row gives a screen size, the window width expected from it and the advice text (empty means
// no message). Traced rows: 1920/1080 ≈ 1.78 and 1024/600 ≈ 1.71 give 1366; 1280/1024 = 1.25 gives
// 1024.
void TestScoreboardWindow::startUpFollowsTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("advice");
    QTest::newRow("1366x768") << QSize(1366, 768) << 1366 << QString();
    QTest::newRow("1024x768") << QSize(1024, 768) << 1024 << QString();
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 1366
                               << QStringLiteral("为保证使用效果，请将分辨率调整为1366*768.");
    QTest::newRow("1280x1024") << QSize(1280, 1024) << 1024
                               << QStringLiteral("为保证使用效果，请将分辨率调整为1024*768.");
    QTest::newRow("1024x600") << QSize(1024, 600) << 1366
                              << QStringLiteral("为保证使用效果，请将分辨率调整为1366*768.");
    // A ratio of exactly 1400/1000 = 1.4 falls on the 1024 side.
    QTest::newRow("ratio exactly 1.4") << QSize(1400, 1000) << 1024
                                       << QStringLiteral("为保证使用效果，请将分辨率调整为1024*768.");
}

void TestScoreboardWindow::startUpFollowsTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(int, width);
    QFETCH(QString, advice);
    // No show() is needed, because geometry, flags and the advice are all set during construction.
    FakePlatform platform(screen);
    ScoreboardWindow window(platform);
    // Height is 768 and the origin is the top-left corner in every row; only the width follows the
    // screen.
    QCOMPARE(window.geometry(), QRect(0, 0, width, 768));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    // Compared as a list, so exactly one message is allowed when advice is expected and none
    // otherwise.
    QCOMPARE(platform.messageTexts(), advice.isEmpty() ? QStringList() : QStringList{advice});
    QCOMPARE(BoardElements(&window).Panel_Timer->pos(), QPoint(2, 145));
    // The timer panel is 1362 wide on the 1366 layout and 1019 wide on the 1024 layout.
    QCOMPARE(BoardElements(&window).Panel_Timer->width(), width == 1366 ? 1362 : 1019);
}

void TestScoreboardWindow::startsFresh()
{
    Board1366 t;
    QCOMPARE(t.m().game, 1);
    QCOMPARE(t.shown(t.b().S1), QStringLiteral("0"));
    QCOMPARE(t.shown(t.b().S2), QStringLiteral("0"));
    QCOMPARE(t.shown(t.b().J1), QStringLiteral("0"));
    QCOMPARE(t.b().G_2->text(), QStringLiteral("0"));
    // Game-score cells are indexed from 1 to 7. At the start only the first three j_ markers show,
    // and no A or B cell shows.
    for (int n = 1; n <= 7; ++n) {
        QVERIFY(!t.b().A[n]->isVisible());
        QVERIFY(!t.b().B[n]->isVisible());
        QCOMPARE(t.b().j_[n]->isVisible(), n <= 3);
    }
    QVERIFY(t.b().Light1->isVisible()); // A serves first by default
    QVERIFY(!t.b().Light2->isVisible());
    // The casts give the initializer list a single element type; the object name in the failure
    // message identifies which widget was visible.
    for (QWidget* hidden : {static_cast<QWidget*>(t.b().pnl_end), t.b().Panel_Timer,
             static_cast<QWidget*>(t.b().lbl_T1), static_cast<QWidget*>(t.b().lbl_T2)})
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    QCOMPARE(t.b().pnl_end->text(), QStringLiteral("比赛结束"));
    // The folder ends with a slash so that file names can be appended directly.
    QCOMPARE(t.window.programFolder(), t.platform.ownFolder.path() + QLatin1Char('/'));
}

void TestScoreboardWindow::commandTable()
{
    // keys holds the shortcuts in QKeySequence::toString form, joined with "; " in order, so the
    // first listed is the primary one; an empty string means no shortcut.
    struct Row {
        const char* name;
        const char* caption;
        const char* keys;
        bool enabled;
    };
    const Row rows[] = {
        {"Act_A_inc", "A+1分", "Ctrl+A; Ctrl+1", true},
        {"Act_A_dec", "A-1分", "Ctrl+Shift+A; Ctrl+Shift+1", true},
        {"Act_B_inc", "B+1分", "Ctrl+B; Ctrl+2", true},
        {"Act_B_dec", "B-1分", "Ctrl+Shift+B; Ctrl+Shift+2", true},
        {"Action_fqq", "交换发球权", "Ctrl+F", true},
        {"Action_net", "网络", "Ctrl+N", true},
        {"Action_NextJu", "下一局", "Ctrl+J", true},
        {"Action_pause1", "暂停1", "Ctrl+Alt+Z", false},
        {"Action_pause2", "暂停2", "Ctrl+Alt+T", false},
        {"Action_rest", "局间休息", "Ctrl+Shift+X", true},
        {"Action_TechPause", "羽毛球技术暂停", "Ctrl+Shift+Z", true},
        {"Action_ChangeEnds", "交换场地", "Ctrl+E", true},
        {"Action_Undo", "撤销", "Ctrl+Z", true},
        {"Action_YellowA", "A 警告（黄牌）", "Ctrl+Alt+1", true},
        {"Action_YellowB", "B 警告（黄牌）", "Ctrl+Alt+2", true},
        {"Action_RedA", "A 违例（红牌）", "Ctrl+Alt+3", true},
        {"Action_RedB", "B 违例（红牌）", "Ctrl+Alt+4", true},
        {"Action_Suspend", "比赛中断（伤停）", "Ctrl+Alt+S", true},
        {"Action_Resume", "恢复比赛", "Ctrl+Alt+R", true},
        {"Action_Shuttle", "换球", "Ctrl+Alt+Q", true},
        {"Action_SwapServers", "发球方交换站位", "Ctrl+Alt+F", true},
        {"Action_SwapReceivers", "接发球方交换站位", "Ctrl+Alt+G", true},
        {"Action_RetiredA", "A 退赛", "", true},
        {"Action_RetiredB", "B 退赛", "", true},
        {"Action_WalkoverA", "A 弃权（未到场）", "", true},
        {"Action_WalkoverB", "B 弃权（未到场）", "", true},
        {"Action_DisqualifiedA", "A 取消比赛资格（黑牌）", "", true},
        {"Action_DisqualifiedB", "B 取消比赛资格（黑牌）", "", true},
    };
    Board1366 t;
    // Comparing the count makes any extra action on the window fail the test, not just a missing
    // one.
    QCOMPARE(t.window.actions().size(), int(std::size(rows)));
    for (const Row& row : rows) {
        QAction* a = t.action(row.name);
        QVERIFY2(a, row.name);
        QCOMPARE(a->text(), QString::fromUtf8(row.caption));
        QStringList keys;
        for (const QKeySequence& k : a->shortcuts())
            keys << k.toString();
        QCOMPARE(keys.join(QStringLiteral("; ")), QString::fromLatin1(row.keys));
        // Only the two pause commands start disabled; pauseCommandsWaitForTheFirstReset shows what
        // enables them.
        QCOMPARE(a->isEnabled(), row.enabled);
        // Window context is what lets shortcutsFireWhateverChildHasFocus score while a child
        // widget holds the focus.
        QCOMPARE(a->shortcutContext(), Qt::WindowShortcut);
    }
}

// 记分表 prints the journal beside it and hands the PDF to the desktop; before
// the first command there is nothing to print, and the operator is told.
void TestScoreboardWindow::scoreSheetOfTheMatchInPlay()
{
    Board1366 t;
    t.entry("N_sheet")->trigger();
    // With no command yet, the request produces exactly one notice and opens no document.
    QCOMPARE(t.platform.messages.size(), 1);
    QVERIFY(t.platform.openedDocuments.isEmpty());

    // Points 3-1 give the journal something to print.
    t.rally(CtrlA, 3);
    t.rally(CtrlB);
    t.entry("N_sheet")->trigger();
    QCOMPARE(t.platform.openedDocuments.size(), 1);
    const QString sheet = t.platform.openedDocuments.first();
    QVERIFY2(sheet.endsWith(QStringLiteral("vs 姓名2.pdf")) && sheet.contains(QStringLiteral("/matches/")), qPrintable(sheet));
    QFile pdf(sheet);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Every PDF file begins with the bytes %PDF-, so this confirms a real PDF was written rather
    // than an empty file.
    QVERIFY(pdf.read(5) == "%PDF-");

    // Without a program for PDF, the notice names the file.
    t.platform.documentsOpen = false;
    t.entry("N_sheet")->trigger();
    // The notice is checked against the path from the earlier run, so a repeat request for the
    // same match reuses that file name.
    QVERIFY(t.platform.messages.last().text.contains(sheet));
}

// Cards stay on their side's name through a change of ends; a suspension
// takes the countdown's panel and counts up; an ending names itself.
void TestScoreboardWindow::cardsSuspensionAndEndingOnTheBoard()
{
    Board1366 t;
    auto chipsOn = [&](const char* name) {
        // Cards are drawn by a CardChips child of each player's name label.
        return t.window.findChild<BoardLabel*>(QString::fromLatin1(name))->findChild<CardChips*>();
    };
    t.action("Action_YellowA")->trigger();
    t.action("Action_RedA")->trigger(); // the rally goes to B
    QCOMPARE(t.m().pointsB, 1);
    CardChips* left = chipsOn("Person1");
    CardChips* right = chipsOn("Person2");
    // Yellow then red on A leave one of each on A's label and nothing on B's; the red also gives B
    // the rally, so the score is 0-1.
    QVERIFY(left->isVisible() && !right->isVisible());
    QCOMPARE(left->yellow(), 1);
    QCOMPARE(left->red(), 1);
    t.action("Action_ChangeEnds")->trigger();
    // After the change of ends the chips appear on the other label, still showing A's red card, so
    // the cards follow the side and not the label.
    QVERIFY(!left->isVisible() && right->isVisible());
    QCOMPARE(right->red(), 1);

    t.action("Action_Suspend")->trigger();
    QVERIFY(!t.b().Panel_Timer->isHidden());
    // A suspension shows the timer panel and sets lbl_rest to its own mark; resuming hides the
    // panel again.
    QCOMPARE(t.b().lbl_rest->text(), QStringLiteral("停"));
    t.action("Action_Resume")->trigger();
    QVERIFY(t.b().Panel_Timer->isHidden());

    t.action("Action_RetiredB")->trigger();
    auto* line = t.window.findChild<BoardLabel*>(QStringLiteral("lbl_EndWinner"));
    QCOMPARE(line->text(), QStringLiteral("姓名2 退赛，姓名1 获胜"));
    QVERIFY(line->isVisible());
    // Undo also withdraws a retirement, hiding the winner line.
    t.action("Action_Undo")->trigger();
    QVERIFY(!line->isVisible());
}

void TestScoreboardWindow::popupMenuEntries()
{
    Board1366 t;
    const QList<QAction*> entries = t.window.contextMenu()->actions();
    // Names and captions are listed in menu order. A caption carries a tab and only the first
    // shortcut, so A11 shows Ctrl+A and not Ctrl+1.
    const QStringList names{"A11", "B11", "A12", "B12", "N_fa", "n_pause1", "n_pause2", "N_NextJu", "N_ChangeEnds",
        "N_Undo", "N_record", "N_doubles", "N_ending", "N4", "N_net", "N_sheet", "N_webqr", "n_reset", "N_set", "N_sys"};
    const QStringList captions{"A+1分\tCtrl+A", "B+1分\tCtrl+B", "A-1分\tCtrl+Shift+A", "B-1分\tCtrl+Shift+B",
        "交换发球权\tCtrl+F", "暂停1\tCtrl+Alt+Z", "暂停2\tCtrl+Alt+T", "下一局\tCtrl+J", "交换场地\tCtrl+E",
        "撤销\tCtrl+Z", "判罚与记录", "双打站位", "结束比赛", "", "网络\tCtrl+N", "记分表", "网页二维码", "总复位", "设置", "系统"};
    QCOMPARE(entries.size(), names.size());
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries[i]->objectName(), names[i]);
        QCOMPARE(entries[i]->text(), captions[i]);
        // No caption may hold an ampersand, which Qt would treat as a mnemonic marker.
        QVERIFY(!entries[i]->text().contains(QLatin1Char('&')));
        // Only names starting with n_pause are hidden; n_reset shares the n_ prefix but stays
        // visible.
        QCOMPARE(entries[i]->isVisible(), !names[i].startsWith(QLatin1String("n_pause")));
    }
    // Index 13 is N4, whose caption is empty because it is the separator.
    QVERIFY(entries[13]->isSeparator());
    QVERIFY(!t.entry("n_pause1")->isEnabled());
    // Index 19 is N_sys, which holds a submenu of three entries in a fixed order.
    QMenu* system = entries[19]->menu();
    QVERIFY(system);
    QStringList sub;
    for (QAction* a : system->actions())
        sub << a->objectName() + QLatin1Char('=') + a->text();
    QCOMPARE(sub, QStringList({"N_close=退出", "N_About=关于", "N_help=帮助"}));
}

void TestScoreboardWindow::shortcutsFireWhateverChildHasFocus()
{
    Board1366 t;
    // A freshly added child of the bottom panel, given strong focus so that it can take keyboard
    // focus away from the window.
    auto* child = new QWidget(t.b().Panel_bottom); // any focusable element
    child->setFocusPolicy(Qt::StrongFocus);
    child->show();
    child->setFocus();
    // Focus arrives through events, so this polls instead of checking once.
    QTRY_VERIFY(child->hasFocus());
    // The click is sent to the child, yet A still scores, because the shortcut is window-wide.
    QTest::keyClick(child, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(t.m().pointsA, 1);
    QCOMPARE(t.shown(t.b().S1), QStringLiteral("1"));
}

void TestScoreboardWindow::secondShortcutsActAsFirst()
{
    Board1366 t;
    // Ctrl+1 three times and Ctrl+2 twice give 3-2, the same as the first shortcuts would.
    t.press({Qt::Key_1, Qt::ControlModifier}, 3);
    t.press({Qt::Key_2, Qt::ControlModifier}, 2);
    QCOMPARE(t.m().pointsA, 3);
    QCOMPARE(t.m().pointsB, 2);
    t.press({Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier});
    t.press({Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier}, 2);
    QCOMPARE(t.m().pointsA, 2);
    // B's two deductions take it from 2 to 0, and A's one deduction takes it from 3 to 2.
    QCOMPARE(t.m().pointsB, 0);
    QCOMPARE(t.shown(t.b().S1), QStringLiteral("2"));
    QCOMPARE(t.shown(t.b().S2), QStringLiteral("0"));
}

void TestScoreboardWindow::serveLightsFollowTheRally()
{
    Board1366 t;
    auto lit = [&t] { return t.b().Light1->isVisible() ? 'A' : t.b().Light2->isVisible() ? 'B' : '-'; };
    // Exactly one serve light is on at any time.
    QVERIFY(t.b().Light1->isVisible() != t.b().Light2->isVisible());
    t.press(CtrlB);
    QCOMPARE(lit(), 'B');
    t.press(CtrlA);
    QCOMPARE(lit(), 'A');
    t.press(CtrlShiftA); // taking a point back never moves the serve
    t.press(CtrlShiftB);
    QCOMPARE(lit(), 'A');
    // The serve swap moves the light and the server together.
    t.press(CtrlF);
    QCOMPARE(lit(), 'B');
    QCOMPARE(t.m().server, Side::B);
    QVERIFY(!t.b().Light1->isVisible());
}

void TestScoreboardWindow::menuEntriesTriggerTheCommands()
{
    Board1366 t;
    t.entry("A11")->trigger();
    t.entry("A11")->trigger();
    t.entry("B11")->trigger();
    t.entry("A12")->trigger();
    // After A+1, A+1, B+1 and A-1 the score is 1-1.
    QCOMPARE(t.m().pointsA, 1);
    QCOMPARE(t.m().pointsB, 1);
    t.entry("B12")->trigger();
    QCOMPARE(t.m().pointsB, 0);
    QCOMPARE(t.shown(t.b().S2), QStringLiteral("0"));
    // −1 on the last rally hands the serve back to A, who served it.
    QCOMPARE(t.m().server, Side::A);
    t.entry("N_fa")->trigger();
    QCOMPARE(t.m().server, Side::B);
    for (int i = 0; i < 21; ++i) {
        // A starts this loop at 1, so twenty iterations bring the game to 21-0 and the game can
        // then be closed.
        t.action("Action_rest")->trigger(); // ends the technical timeout at 11
        t.entry("A11")->trigger();
    }
    t.entry("N_NextJu")->trigger();
    QCOMPARE(t.m().game, 2);
}

void TestScoreboardWindow::wholeMatchFromTheKeyboard()
{
    Board1366 t;
    // Game 1: A wins 21-15.
    t.rally(CtrlB, 15);
    t.rally(CtrlA, 21);
    // A further point after 21-15 is refused, so pointsA stays at 21.
    t.press(CtrlA); // the game is over: refused
    QCOMPARE(t.m().pointsA, 21);
    t.press(CtrlJ);
    QCOMPARE(t.m().game, 2);
    QCOMPARE(t.shown(t.b().S1), QStringLiteral("0"));
    QCOMPARE(t.shown(t.b().J1), QStringLiteral("1"));
    // After game 1 the games-won labels J1 and G_1 both read 1.
    QCOMPARE(t.b().G_1->text(), QStringLiteral("1"));
    QCOMPARE(t.shown(t.b().A[1]), QStringLiteral("21"));
    QCOMPARE(t.shown(t.b().B[1]), QStringLiteral("15"));
    // The winner's game cell is opaque and painted in the view's winner colour; the loser's cell
    // stays transparent.
    QVERIFY(t.b().A[1]->isVisible() && t.b().A[1]->isOpaque());
    QCOMPARE(t.b().A[1]->backgroundColor(), t.window.findChild<BoardView*>()->winnerColor());
    QVERIFY(!t.b().B[1]->isOpaque());
    QVERIFY(!t.b().A[2]->isVisible());
    QCOMPARE(t.m().server, Side::A); // the last rally's winner serves on

    // Game 2: B wins 30-29 at the cap.
    t.rally(CtrlA, 20);
    t.rally(CtrlB, 20);
    // From 20-20, nine alternating pairs reach 29-29, and B's next point makes 30-29 for B.
    for (int i = 0; i < 9; ++i) {
        t.rally(CtrlA);
        t.rally(CtrlB);
    }
    t.rally(CtrlB);
    QCOMPARE(t.m().pointsA, 29);
    QCOMPARE(t.m().pointsB, 30);
    t.press(CtrlJ);
    QCOMPARE(t.shown(t.b().j2), QStringLiteral("1"));
    QVERIFY(t.b().B[2]->isOpaque());
    QVERIFY(!t.b().A[2]->isOpaque());
    // At one game each the end panel stays hidden.
    QVERIFY(!t.b().pnl_end->isVisible());

    // Game 3: A wins 22-20, and with it the match.
    t.rally(CtrlA, 20);
    t.rally(CtrlB, 20);
    // From 20-20, A's two points give 22-20, a two-point lead.
    t.rally(CtrlA, 2);
    t.press(CtrlJ);
    // Closing the deciding game moves the counter to 4 and shows the end panel.
    QCOMPARE(t.m().game, 4);
    QCOMPARE(t.shown(t.b().J1), QStringLiteral("2"));
    QVERIFY(t.b().pnl_end->isVisible());
    QVERIFY(t.b().A[3]->isVisible());
    QVERIFY(t.b().Panel_Timer->isHidden()); // no interval after the deciding game
    t.press(CtrlA);
    t.press(CtrlB);
    // After the match, points for either side are refused.
    QCOMPARE(t.m().pointsA + t.m().pointsB, 0);
    t.press(CtrlJ); // nothing left to close
    QCOMPARE(t.m().game, 4);
}

void TestScoreboardWindow::nextGameBeforeTheEndDoesNothing()
{
    Board1366 t;
    t.rally(CtrlA, 20);
    t.rally(CtrlB, 20);
    // At 21-20 no one leads by two, so the game is not over.
    t.rally(CtrlA);
    // The break kind is recorded first so the test can show that Ctrl+J asks for no interval.
    const std::optional<BreakKind> kindBefore = t.window.breaks().kind();
    t.press(CtrlJ);
    QCOMPARE(t.m().game, 1);
    QCOMPARE(t.m().pointsB, 20);
    QCOMPARE(t.shown(t.b().S1), QStringLiteral("21"));
    QVERIFY(!t.b().A[1]->isVisible());
    QCOMPARE(t.window.breaks().kind(), kindBefore); // no interval asked for
}

void TestScoreboardWindow::pointsRefusedWhileACountdownRuns()
{
    Board1366 t;
    t.rally(CtrlA, 10);
    t.rally(CtrlB, 10);
    // press rather than rally, because rally would end the timeout and let the next points
    // through.
    t.press(CtrlA); // 11-10: the technical timeout runs
    t.press(CtrlA);
    t.press(CtrlB);
    QCOMPARE(t.m().pointsA, 11);
    QCOMPARE(t.m().pointsB, 10);
    // A deduction goes through during the timeout, taking A from 11 to 10.
    t.press(CtrlShiftA); // taking back is never guarded
    QCOMPARE(t.m().pointsA, 10);
    QCOMPARE(t.shown(t.b().S1), QStringLiteral("10"));
}

// The scoring asks for the breaks; the operator's break commands only end
// them and never start one.
void TestScoreboardWindow::scoringAsksForTheBreaks()
{
    Board1366 t;
    QAction* tech = t.action("Action_TechPause");
    t.rally(CtrlA, 10);
    t.rally(CtrlB, 10);
    QVERIFY(!t.window.breaks().kind());
    t.rally(CtrlA); // first to 11
    QCOMPARE(t.window.breaks().kind(), std::optional<BreakKind>(BreakKind::TechnicalTimeout));
    QVERIFY(t.window.breaks().isRunning());
    tech->trigger();
    QVERIFY(!t.window.breaks().isRunning());
    // The spy is created after the first timeout, so it counts only breaks started later.
    QSignalSpy started(&t.window.breaks(), &Breaks::started);
    // B's points run from 10 to 21, so B also passes 11 and then takes the game 21-11.
    t.rally(CtrlB, 11); // B's 11 comes second: no new break asked for
    QCOMPARE(started.count(), 0);
    t.rally(CtrlA, 10);
    t.press(CtrlJ);
    // Closing the game asks for the interval, the only start the spy sees.
    QCOMPARE(started.count(), 1);
    QCOMPARE(t.window.breaks().kind(), std::optional<BreakKind>(BreakKind::Interval));
    // The operator's own use carries no kind: the first ends the interval,
    // the second finds no break and starts none.
    tech->trigger();
    QVERIFY(!t.window.breaks().isRunning());
    tech->trigger();
    QVERIFY(!t.window.breaks().isRunning());
    QCOMPARE(started.count(), 1);
}

void TestScoreboardWindow::pauseCommandsWaitForTheFirstReset()
{
    Board1366 t;
    QAction* pause1 = t.action("Action_pause1");
    QSignalSpy fired(pause1, &QAction::triggered);
    // The action is still disabled at this point, so its shortcut does not fire.
    t.press({Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier});
    QCOMPARE(fired.count(), 0);
    // The platform answers yes by default here, and the first reset enables both pause commands,
    // while their popup entries stay hidden.
    t.window.confirmResetAll();
    QVERIFY(pause1->isEnabled());
    QVERIFY(t.action("Action_pause2")->isEnabled());
    QVERIFY(!t.entry("n_pause1")->isVisible());
    t.press({Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier});
    QCOMPARE(fired.count(), 1);
    // The spy on pause2 is created before the second reset, so its count shows one trigger for one
    // key click.
    QSignalSpy fired2(t.action("Action_pause2"), &QAction::triggered);
    t.window.confirmResetAll(); // a second reset connects nothing twice
    t.press({Qt::Key_T, Qt::ControlModifier | Qt::AltModifier});
    QCOMPARE(fired2.count(), 1);
    QCOMPARE(fired.count(), 1);
}

void TestScoreboardWindow::resetAllAsksFirst()
{
    Board1366 t;
    t.rally(CtrlA, 21);
    t.press(CtrlJ);
    t.rally(CtrlB, 3);
    // Answering no must leave the state untouched: game 2, with B on 3.
    t.platform.answerYes = false;
    t.window.confirmResetAll();
    // FakePlatform records each question as title|text.
    QCOMPARE(t.platform.questions, QStringList{QStringLiteral("警告|将全部成绩复位?")});
    QCOMPARE(t.m().game, 2);
    QCOMPARE(t.m().pointsB, 3);

    t.platform.answerYes = true;
    // The popup entry runs the same confirmation, which is answered yes this time.
    t.entry("n_reset")->trigger();
    QCOMPARE(t.m().game, 1);
    QCOMPARE(t.m().pointsB, 0);
    QCOMPARE(t.m().gameScoreA[1], 0);
    QCOMPARE(t.m().gamesWonA, 0);
    QCOMPARE(t.shown(t.b().S2), QStringLiteral("0"));
    QCOMPARE(t.shown(t.b().J1), QStringLiteral("0"));
    QVERIFY(!t.b().A[1]->isVisible());
    // The game cell is hidden and also cleared, not just hidden.
    QCOMPARE(t.shown(t.b().A[1]), QString());
    QCOMPARE(t.m().server, Side::A);
    QVERIFY(t.b().Light1->isVisible());
}

void TestScoreboardWindow::aboutHelpAndExit()
{
    QTemporaryDir folder;
    // The temporary folder serves as the program folder, where the help file is looked for.
    FakePlatform platform(QSize(1366, 768), folder.path());
    ScoreboardWindow window(platform);
    window.show();
    auto entry
        = [&window](const char* name) { return window.contextMenu()->findChild<QAction*>(QString::fromLatin1(name)); };

    entry("N_About")->trigger();
    // About passes the program name and version to the platform exactly once.
    QCOMPARE(platform.abouts, QStringList{QStringLiteral("Shuttlemark Ver 0.7")});

    entry("N_help")->trigger();
    QVERIFY(platform.openedDocuments.isEmpty());
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].title, QStringLiteral("提示"));
    // A missing help file gives one warning notice and opens nothing.
    QCOMPARE(platform.messages[0].text, QStringLiteral("帮助文件不存在！"));
    QCOMPARE(platform.messages[0].icon, MessageIcon::Warning);

    QFile help(folder.filePath(QStringLiteral("帮助.pdf")));
    QVERIFY(help.open(QIODevice::WriteOnly));
    // An empty file is enough, since the help command only looks for its presence.
    help.close();
    entry("N_help")->trigger();
    QCOMPARE(platform.openedDocuments.size(), 1);
    // Canonical paths resolve links and redundant path parts, so two spellings of one temporary
    // file compare equal.
    QCOMPARE(QFileInfo(platform.openedDocuments[0]).canonicalFilePath(), QFileInfo(help).canonicalFilePath());

    entry("N_close")->trigger();
    // Exit only hides the window; the object lives on the stack until the test ends.
    QVERIFY(!window.isVisible());
}

// QTEST_MAIN creates the application object that the widgets need. Including the moc output is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestScoreboardWindow)
#include "tst_scoreboardwindow.moc"
