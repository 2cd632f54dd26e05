/*
 * Runs the remote-control window end to end. Each test builds a Remote, which is the real
 * RemoteWindow on a FakeRemotePlatform, shown and active. It points the window at a TinyBoard, at
 * the RemoteServer, or at a port nobody listens on. Clicks travel from the window through a
 * MessageChannel to the board, where `received` and `messages()` record them; notices travel back
 * through `board.latest()->send` into the window's labels and buttons. The platform records every
 * box, question and code prompt, and `answerYes` and `codeAnswers` script the replies. Timers are
 * found by object name, and their slots (`checkConnection`, `reconnect`) are called directly so
 * that no test waits out real seconds.
 */
#include "protocol/boardstate.h"
#include "protocol/messagechannel.h"
#include "protocol/messageids.h"
#include "remote/remotewindow.h"
#include "scoreboard/remote_server/remoteserver.h"
#include "tests/remote/fakeremoteplatform.h"
#include "tests/remote/tinyboard.h"
#include "ui/fonts.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The bare window title. The connected and disconnected states append a suffix to it, and the
// tests compare the whole title, so a change here must match the window's own text.
const QString Caption = QStringLiteral("Shuttlemark远控端");
// The only warning text a failed attempt may show; `failedAttemptsAreReported` compares it
// exactly.
const QString NoConnection = QStringLiteral("无法连接!请检查服务器是否启动，服务器IP是否正确，网络是否畅通!");
// Names arrive on the wire as UTF-8 bytes; the tests compare the labels with the decoded literal,
// so the window must decode them as UTF-8.
const QByteArray ZhangSanUtf8 = "\xe5\xbc\xa0\xe4\xb8\x89"; // 张三
const QByteArray LiSiUtf8 = "\xe6\x9d\x8e\xe5\x9b\x9b"; // 李四

// Returns a loopback port that was free a moment ago; connecting to it is expected to be refused,
// so tests that need no board use it.
quint16 portNobodyListensOn()
{
    QTcpServer probe;
    // Port 0 lets the system pick any free port, and `serverPort()` then reports which one was
    // picked.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when probe goes
}

// The real window on a fake desktop, shown and active.
struct Remote {
    // Builds the window on this struct's own platform with the given board port; the address comes
    // later, from `connectTo` or from typing.
    explicit Remote(quint16 port)
        : window(platform, port)
    {
        // Showing and activating the window lets focus checks and `childAt`-based coverage checks
        // behave as on a desktop.
        window.show();
        window.activateWindow();
    }

    // `findChild` searches all descendants and filters by type, so asking for the wrong type gives
    // null just as an unknown name does; most callers dereference the result at once.
    template <typename T = QWidget> T* find(const char* name) const
    {
        return window.findChild<T*>(QString::fromLatin1(name));
    }

    // The address field is named "Server". "Timer1" is the connect watchdog;
    // `startsOnTheConnectPanel` pins it as single-shot with a 1000 ms interval.
    QLineEdit* addressEdit() const { return find<QLineEdit>("Server"); }
    QTimer* watchdog() const { return find<QTimer>("Timer1"); }

    // Defaults to loopback, where the tests' boards listen. The text is set directly, not typed,
    // and the click goes through `QAbstractButton::click`, so no exposed window is needed.
    void connectTo(const QString& address = QStringLiteral("127.0.0.1"))
    {
        addressEdit()->setText(address);
        find<QPushButton>("btnConnect")->click();
    }

    // The widget a click at the middle of `w` would land on.
    QWidget* onTopAt(const QWidget* w) const { return window.childAt(w->mapTo(&window, w->rect().center())); }
    // True only when `w` itself is the topmost widget at its centre. `childAt` skips hidden
    // widgets, and Panel1 and Panel2 share the rectangle 0,0,600,471, so this tells which panel is
    // in front.
    bool uncovered(const QWidget* w) const { return onTopAt(w) == w; }

    // Declared before `window` so it is built first and passed to the window's constructor;
    // members are destroyed in reverse, so the window goes before the platform it uses.
    FakeRemotePlatform platform;
    RemoteWindow window;
};

} // namespace

// Lets BoardState be a `QTest` data column in `umpireButtonsFollowTheBoard_data`.
Q_DECLARE_METATYPE(BoardState)

class TestRemoteWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startsOnTheConnectPanel();
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void fontsAreInstalledCjkFaces_data();
    void fontsAreInstalledCjkFaces();
    void connectLogsInAndShowsNames();
    void namesFitTheirGroup_data();
    void namesFitTheirGroup();
    void commandButtonsSendTheirId_data();
    void commandButtonsSendTheirId();
    void pauseButtonsAskFirst_data();
    void pauseButtonsAskFirst();
    void endingsAskFirst_data();
    void endingsAskFirst();
    void umpireButtonsFollowTheBoard_data();
    void umpireButtonsFollowTheBoard();
    void sideNoticesMoveGroupsOthersIgnored();
    void failedAttemptsAreReported_data();
    void failedAttemptsAreReported();
    void endOfLinkReturnsToConnectPanel_data();
    void endOfLinkReturnsToConnectPanel();
    void exitAsksFirst_data();
    void exitAsksFirst();
    void refusedCodeIsAskedAgain_data();
    void refusedCodeIsAskedAgain();
    void codeAndAddressAreRemembered();
    void pairsOnceThenLogsInWithItsDeviceKey();
    void showsTheMatchTheBoardReports();
    void deadBoardIsNoticedAndSoughtAgain();
    void doublesShowsThePairsAndTheirSwaps_data();
    void doublesShowsThePairsAndTheirSwaps();
};

void TestRemoteWindow::initTestCase()
{
    // Runs once before any window exists, so that the font families the window asks for resolve to
    // installed faces; `fontsAreInstalledCjkFaces` depends on it.
    installFontSubstitutions();
}

void TestRemoteWindow::startsOnTheConnectPanel()
{
    // Nothing listens on the port and no address is typed, so the window stays on its connect
    // panel for the whole test.
    Remote r(portNobodyListensOn());
    QVERIFY(QTest::qWaitForWindowActive(&r.window));
    QCOMPARE(r.window.windowTitle(), Caption);
    QCOMPARE(r.window.size(), QSize(600, 471));
    // Equal minimum and maximum sizes fix the window at 600×471, so the operator cannot resize it.
    QCOMPARE(r.window.minimumSize(), r.window.maximumSize());
    QCOMPARE(r.window.pos(), QPoint(318, 151));
    QVERIFY(!(r.window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(r.addressEdit()->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), r.addressEdit());
    // The scoring panel lies behind the connect panel, so each of its buttons must be covered
    // while `btnConnect` is on top.
    for (const char* name : {"btn_A_inc", "btn_b_inc", "btn_nextJu", "btn_Close"})
        QVERIFY2(!r.uncovered(r.find(name)), name);
    QVERIFY(r.uncovered(r.find("btnConnect")));
    // The pause buttons start hidden; `pauseButtonsAskFirst` shows that clicking them in code
    // still asks.
    QVERIFY(r.find("btn_Pause1")->isHidden());
    QVERIFY(r.find("btn_Pause2")->isHidden());
    // The watchdog only runs during a connect attempt.
    QVERIFY(!r.watchdog()->isActive());
    QCOMPARE(r.watchdog()->interval(), 1000);
    QVERIFY(r.watchdog()->isSingleShot());
}

void TestRemoteWindow::controlsAtTheirPlaces_data()
{
    // Each row is named after a widget's object name; `controlsAtTheirPlaces` looks the widget up
    // through `currentDataTag`, so the row name and the object name must match.
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place"); // labels: only the top-left counts, they size to their text
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("tag"); // -1: none
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("px");

    const QString song = QStringLiteral("宋体");
    const QString ms = QStringLiteral("MS Sans Serif");
    // One call per widget keeps the table one line per control; the lambda only streams its
    // arguments into a new row in column order.
    auto row = [](const char* name, const char* parent, QRect place, const QString& caption, int tag,
                   const QString& family, int px) {
        QTest::newRow(name) << QString::fromLatin1(parent) << place << caption << tag << family << px;
    };
    // Both panels fill the whole window. The rows' parents show that Panel2 holds the address
    // field and connect button, and Panel1 holds everything else.
    row("Panel2", "frm_admin", {0, 0, 600, 471}, {}, -1, ms, 11);
    row("Label1", "Panel2", {98, 108, 0, 0}, QStringLiteral("请输入服务器端IP地址："), -1, song, 13);
    row("Server", "Panel2", {248, 104, 169, 24}, {}, -1, ms, 13);
    row("btnConnect", "Panel2", {248, 160, 121, 49}, QStringLiteral("连  接"), -1, ms, 13);
    row("Panel1", "frm_admin", {0, 0, 600, 471}, {}, -1, ms, 11);
    // p_l and p_r hold side A's and side B's controls; `sideNoticesMoveGroupsOthersIgnored` moves
    // them as whole groups.
    row("p_l", "Panel1", {0, 10, 285, 282}, {}, -1, ms, 11);
    row("lbl_1", "p_l", {104, 21, 0, 0}, {}, -1, song, 32);
    row("btn_A_inc", "p_l", {100, 72, 160, 160}, QStringLiteral("加"), 1, QStringLiteral("楷体"), 29);
    row("btn_a_dec", "p_l", {100, 245, 70, 35}, QStringLiteral("减分"), 2, ms, 11);
    row("btn_Pause1", "p_l", {190, 245, 70, 35}, QStringLiteral("暂停"), 6, ms, 13);
    row("p_r", "Panel1", {302, 10, 296, 282}, {}, -1, ms, 11);
    row("lbl_2", "p_r", {104, 21, 0, 0}, {}, -1, song, 32);
    row("btn_b_inc", "p_r", {35, 72, 160, 160}, QStringLiteral("加"), 3, QStringLiteral("黑体"), 29);
    row("btn_b_dec", "p_r", {35, 245, 70, 35}, QStringLiteral("减分"), 4, ms, 11);
    row("btn_Pause2", "p_r", {125, 245, 70, 35}, QStringLiteral("暂停"), 7, ms, 13);
    row("RzSeparator2", "Panel1", {296, 3, 3, 297}, {}, -1, ms, 11);
    row("RzSeparator1", "Panel1", {3, 301, 594, 2}, {}, -1, ms, 11);
    row("btn_nextJu", "Panel1", {103, 335, 100, 35}, QStringLiteral("下一局"), 8, ms, 11);
    row("btn_fqq", "Panel1", {250, 335, 100, 35}, QStringLiteral("交换发球权"), 5, ms, 13);
    row("btn_Close", "Panel1", {398, 334, 100, 35}, QStringLiteral("退出"), 8, ms, 11);
    // The umpire's band under the original form.
    row("btn_undo", "Panel1", {5, 380, 70, 35}, QStringLiteral("撤销"), 10, ms, 11);
    // The band's buttons are 70 px wide, 74 px apart, all at y 380; the ending buttons below are
    // 94 px wide, 98 px apart, at y 423.
    row("btn_yellowA", "Panel1", {79, 380, 70, 35}, QStringLiteral("A 黄牌"), 11, ms, 11);
    row("btn_redA", "Panel1", {153, 380, 70, 35}, QStringLiteral("A 红牌"), 13, ms, 11);
    row("btn_yellowB", "Panel1", {227, 380, 70, 35}, QStringLiteral("B 黄牌"), 12, ms, 11);
    row("btn_redB", "Panel1", {301, 380, 70, 35}, QStringLiteral("B 红牌"), 14, ms, 11);
    row("btn_suspend", "Panel1", {375, 380, 70, 35}, QStringLiteral("伤停"), 15, ms, 11);
    row("btn_resume", "Panel1", {449, 380, 70, 35}, QStringLiteral("恢复比赛"), 16, ms, 11);
    row("btn_shuttle", "Panel1", {523, 380, 70, 35}, QStringLiteral("换球"), 17, ms, 11);
    row("btn_retiredA", "Panel1", {5, 423, 94, 35}, QStringLiteral("A 退赛"), 19, ms, 11);
    row("btn_walkoverA", "Panel1", {103, 423, 94, 35}, QStringLiteral("A 弃权"), 21, ms, 11);
    row("btn_disqualifiedA", "Panel1", {201, 423, 94, 35}, QStringLiteral("A 取消资格"), 23, ms, 11);
    row("btn_retiredB", "Panel1", {299, 423, 94, 35}, QStringLiteral("B 退赛"), 20, ms, 11);
    row("btn_walkoverB", "Panel1", {397, 423, 94, 35}, QStringLiteral("B 弃权"), 22, ms, 11);
    row("btn_disqualifiedB", "Panel1", {495, 423, 94, 35}, QStringLiteral("B 取消资格"), 24, ms, 11);
}

void TestRemoteWindow::controlsAtTheirPlaces()
{
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    QFETCH(int, tag);
    QFETCH(QString, family);
    QFETCH(int, px);

    Remote r(portNobodyListensOn());
    // The data tag is the object name, as the `_data` table requires.
    const QWidget* w = r.find(QTest::currentDataTag());
    QVERIFY(w);
    QCOMPARE(w->parentWidget()->objectName(), parent);
    // Labels size themselves to their text, so only their top-left corner is compared, and their
    // size must be at least their size hint.
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        QCOMPARE(w->pos(), place.topLeft());
        QCOMPARE(label->text(), caption);
        // Nothing of the text is cut off.
        QVERIFY(w->width() >= w->sizeHint().width() && w->height() >= w->sizeHint().height());
    } else {
        // Every other widget must sit at its exact rectangle.
        QCOMPARE(w->geometry(), place);
    }
    if (auto* button = qobject_cast<const QPushButton*>(w)) {
        QCOMPARE(button->text(), caption);
        // A button without a "Tag" property gives an invalid QVariant, which is mapped to -1 to
        // match the table's "none".
        const QVariant buttonTag = button->property("Tag");
        QCOMPARE(buttonTag.isValid() ? buttonTag.toInt() : -1, tag);
        // The form's buttons carry pictures but for three; the umpire's band below it has none.
        const bool umpireBand = w->y() > 370;
        QCOMPARE(button->icon().isNull(),
            umpireBand || QByteArray("btn_nextJu btn_fqq btn_Close").contains(w->objectName().toLatin1()));
    }
    // Compares the family that was requested; whether that face is actually drawn is checked in
    // `fontsAreInstalledCjkFaces`.
    QCOMPARE(w->font().family(), family);
    QCOMPARE(w->font().pixelSize(), px);
}

void TestRemoteWindow::fontsAreInstalledCjkFaces_data()
{
    QTest::addColumn<QString>("face");
    // These are the faces the font substitutions must land on; a row lists only the widgets whose
    // face matters.
    const QString sans = QStringLiteral("Noto Sans CJK SC");
    const QString serif = QStringLiteral("Noto Serif CJK SC");
    QTest::newRow("Label1") << serif;
    QTest::newRow("lbl_1") << serif;
    QTest::newRow("btn_A_inc") << serif;
    QTest::newRow("btn_b_inc") << sans;
}

// Drawn by the face chosen for it, not by whatever fallback Qt finds first.
void TestRemoteWindow::fontsAreInstalledCjkFaces()
{
    QFETCH(QString, face);
    Remote r(portNobodyListensOn());
    const QWidget* w = r.find(QTest::currentDataTag());
    // QFontInfo reports the face that matched, not the one asked for, so this fails if Qt fell
    // back to some other installed font.
    QCOMPARE(QFontInfo(w->font()).family(), face);
    // The matched face must also agree with the bold flag the widget asked for.
    QCOMPARE(QFontInfo(w->font()).bold(), w->font().bold());
}

void TestRemoteWindow::connectLogsInAndShowsNames()
{
    // The board sends both names once the remote has logged in.
    TinyBoard board;
    board.nameA = ZhangSanUtf8;
    board.nameB = LiSiUtf8;
    Remote r(board.port());
    QVERIFY(QTest::qWaitForWindowActive(&r.window));

    // Typed and sent with Enter, as the operator does.
    QTest::keyClicks(r.addressEdit(), QStringLiteral("127.0.0.1"));
    // Return in the field starts the attempt; the watchdog running right after shows that the
    // attempt began.
    QTest::keyClick(r.addressEdit(), Qt::Key_Return);
    QVERIFY(r.watchdog()->isActive());
    // QTRY_VERIFY keeps the event loop running while it polls, which the socket and channel need
    // in order to progress.
    QTRY_VERIFY(r.window.isPaired());
    QCOMPARE(r.window.windowTitle(), Caption + QStringLiteral("  已连接!"));
    // Pairing stops the watchdog, so its later tick cannot report a failure.
    QVERIFY(!r.watchdog()->isActive());
    QVERIFY(r.find("Panel2")->isHidden());
    QVERIFY(r.uncovered(r.find("btn_A_inc")));

    auto* nameA = r.find<QLabel>("lbl_1");
    auto* nameB = r.find<QLabel>("lbl_2");
    // Waits on B's label, then reads A's directly; the test expects both names to be shown by the
    // time B's is.
    QTRY_COMPARE(nameB->text(), QStringLiteral("李四"));
    QCOMPARE(nameA->text(), QStringLiteral("张三"));
    QVERIFY(nameA->width() >= nameA->sizeHint().width());
    // The login went first, before anything else.
    QTRY_COMPARE(board.received.size(), 1);
    // A Frame compares kind, id and payload; the login carries id 0 and `RemoteAppName`.
    QCOMPARE(board.received[0], (Frame{FrameKind::Login, 0, RemoteAppName}));

    // Had the tick come late, it would still find the link up.
    r.window.checkConnection();
    QVERIFY(r.platform.warnings.isEmpty());
    QVERIFY(r.platform.errors.isEmpty());

    // A second click while connected starts nothing new.
    r.window.connectToBoard();
    QVERIFY(!r.watchdog()->isActive());
    QVERIFY(r.window.isConnected());
    QCOMPARE(board.channels.size(), 1);
}

void TestRemoteWindow::namesFitTheirGroup_data()
{
    QTest::addColumn<QString>("name");
    // True only when the name still fits at the 32 px size the label is laid out with.
    QTest::addColumn<bool>("designSize");
    QTest::newRow("singles") << QStringLiteral("张三") << true;
    QTest::newRow("doubles pair") << QStringLiteral("张三丰/李四光") << false;
    QTest::newRow("long latin name") << QStringLiteral("Lee Chong Wei") << false;
}

void TestRemoteWindow::namesFitTheirGroup()
{
    QFETCH(QString, name);
    QFETCH(bool, designSize);
    TinyBoard board;
    board.nameA = name.toUtf8();
    board.nameB = name.toUtf8();
    Remote r(board.port());
    r.connectTo();
    for (const char* label : {"lbl_1", "lbl_2"}) {
        auto* shown = r.find<QLabel>(label);
        QTRY_COMPARE(shown->text(), name);
        // Every name keeps the label at 104,21; a name too long for 32 px gets a smaller font, not
        // a new place.
        QCOMPARE(shown->pos(), QPoint(104, 21));
        QVERIFY(shown->width() >= shown->sizeHint().width());
        // The label's right edge must stay inside its side's group, so no part of the name is cut
        // by the group's border.
        QVERIFY2(shown->geometry().right() < shown->parentWidget()->width(), label);
        QCOMPARE(shown->font().pixelSize() == 32, designSize);
    }
}

void TestRemoteWindow::commandButtonsSendTheirId_data()
{
    QTest::addColumn<qint32>("id");
    // `wireId` turns the command enum into the qint32 sent on the wire; each row pairs a button
    // with the id it must send.
    QTest::newRow("btn_A_inc") << wireId(RemoteCommandId::PointA);
    QTest::newRow("btn_a_dec") << wireId(RemoteCommandId::UndoPointA);
    QTest::newRow("btn_b_inc") << wireId(RemoteCommandId::PointB);
    QTest::newRow("btn_b_dec") << wireId(RemoteCommandId::UndoPointB);
    QTest::newRow("btn_fqq") << wireId(RemoteCommandId::SwapServe);
    QTest::newRow("btn_nextJu") << wireId(RemoteCommandId::NextGame);
    QTest::newRow("btn_undo") << wireId(RemoteCommandId::Undo);
    QTest::newRow("btn_yellowA") << wireId(RemoteCommandId::YellowCardA);
    QTest::newRow("btn_yellowB") << wireId(RemoteCommandId::YellowCardB);
    QTest::newRow("btn_redA") << wireId(RemoteCommandId::RedCardA);
    QTest::newRow("btn_redB") << wireId(RemoteCommandId::RedCardB);
    QTest::newRow("btn_suspend") << wireId(RemoteCommandId::Suspend);
    QTest::newRow("btn_shuttle") << wireId(RemoteCommandId::NewShuttle);
}

void TestRemoteWindow::commandButtonsSendTheirId()
{
    QFETCH(qint32, id);
    TinyBoard board;
    Remote r(board.port());
    auto* button = r.find<QPushButton>(QTest::currentDataTag());

    // Before a link is up the click goes nowhere, and nothing breaks.
    button->click();
    r.connectTo();
    QTRY_VERIFY(r.window.isPaired());
    // `mouseClick` delivers a real mouse event, which reaches the button only once the window is
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&r.window));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(board.messages().size(), 1);
    QCOMPARE(board.messages()[0], (Frame{FrameKind::Message, id, {}}));
    // Plain commands send at once and never ask the operator.
    QVERIFY(r.platform.questions.isEmpty());
}

void TestRemoteWindow::pauseButtonsAskFirst_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QList<qint32>>("sent"); // the marker 5 follows whatever the pause sent
    // The pauses send 6 and 7, which are also btn_Pause1's and btn_Pause2's Tag values in the
    // controls table.
    QTest::newRow("A, yes") << "btn_Pause1" << true << QList<qint32>{6, 5};
    QTest::newRow("A, no") << "btn_Pause1" << false << QList<qint32>{5};
    QTest::newRow("B, yes") << "btn_Pause2" << true << QList<qint32>{7, 5};
    QTest::newRow("B, no") << "btn_Pause2" << false << QList<qint32>{5};
}

void TestRemoteWindow::pauseButtonsAskFirst()
{
    QFETCH(QString, button);
    QFETCH(bool, yes);
    QFETCH(QList<qint32>, sent);
    TinyBoard board;
    Remote r(board.port());
    r.connectTo();
    QTRY_VERIFY(r.window.isPaired());

    // Scripts the reply to the next question box; the fake platform returns it at once, without
    // showing anything.
    r.platform.answerYes = yes;
    // Hidden on the window, but still wired: nothing else guards them.
    r.find<QPushButton>(button.toLatin1())->click();
    // Exactly one question, with this title and text, is asked before anything is sent.
    QCOMPARE(
        r.platform.questions, (QList<FakeRemotePlatform::Box>{{QStringLiteral("提示"), QStringLiteral("暂停？")}}));
    // Frames arrive in order, so the swap-serve marker sent after the answer proves that no pause
    // frame follows it when the answer was no.
    r.find<QPushButton>("btn_fqq")->click();
    QTRY_COMPARE(board.messages().size(), sent.size());
    for (int i = 0; i < sent.size(); ++i)
        QCOMPARE(board.messages()[i], (Frame{FrameKind::Message, sent[i], {}}));
}

void TestRemoteWindow::endingsAskFirst_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QList<qint32>>("sent"); // the marker 5 follows whatever the ending sent
    // The ending ids 19, 22 and 23 match the Tag values of `btn_retiredA`, `btn_walkoverB` and
    // `btn_disqualifiedA` in the controls table.
    QTest::newRow("A retired, yes") << "btn_retiredA" << true << QList<qint32>{19, 5};
    QTest::newRow("A retired, no") << "btn_retiredA" << false << QList<qint32>{5};
    QTest::newRow("B walkover, yes") << "btn_walkoverB" << true << QList<qint32>{22, 5};
    QTest::newRow("A disqualified, yes") << "btn_disqualifiedA" << true << QList<qint32>{23, 5};
    QTest::newRow("B disqualified, no") << "btn_disqualifiedB" << false << QList<qint32>{5};
}

// An ending closes the match with one click, so the click only asks.
void TestRemoteWindow::endingsAskFirst()
{
    QFETCH(QString, button);
    QFETCH(bool, yes);
    QFETCH(QList<qint32>, sent);
    TinyBoard board;
    Remote r(board.port());
    r.connectTo();
    QTRY_VERIFY(r.window.isPaired());

    r.platform.answerYes = yes;
    auto* ending = r.find<QPushButton>(button.toLatin1());
    ending->click();
    QCOMPARE(r.platform.questions.size(), 1);
    QCOMPARE(r.platform.questions[0].title, QStringLiteral("结束比赛"));
    // The text starts with the button's caption, so the box names the ending it would apply.
    QVERIFY2(r.platform.questions[0].text.startsWith(ending->text()), qPrintable(r.platform.questions[0].text));
    r.find<QPushButton>("btn_fqq")->click();
    QTRY_COMPARE(board.messages().size(), sent.size());
    for (int i = 0; i < sent.size(); ++i)
        QCOMPARE(board.messages()[i], (Frame{FrameKind::Message, sent[i], {}}));
}

void TestRemoteWindow::umpireButtonsFollowTheBoard_data()
{
    QTest::addColumn<BoardState>("state");
    // undo, cards, suspend, resume, endings: enabled or not
    QTest::addColumn<QList<bool>>("enabled");
    QTest::addColumn<QString>("statusHolds");
    QTest::addColumn<QString>("cardsA");
    QTest::addColumn<QString>("cardsB");

    // Only points can be added: undo and resume are off, while cards, suspend and the endings are
    // on.
    BoardState fresh;
    fresh.canAddPoint = true;
    QTest::newRow("fresh") << fresh << QList<bool>{false, true, true, false, true} << QStringLiteral("第1局")
                           << QString() << QString();
    BoardState suspended;
    suspended.canUndo = true;
    suspended.suspended = true;
    // 754 s is 12×60+34, which is why the status line must read 12:34.
    suspended.suspendedSeconds = 754;
    suspended.yellowCardsA = 1;
    suspended.redCardsB = 2;
    QTest::newRow("suspended, carded") << suspended << QList<bool>{true, true, false, true, true}
                                       << QStringLiteral("伤停 12:34") << QStringLiteral("黄 1")
                                       << QStringLiteral("红 2");
    BoardState won;
    won.canUndo = true;
    won.matchOver = true;
    won.winner = BoardState::Party::A;
    QTest::newRow("won by games") << won << QList<bool>{true, true, false, false, false}
                                  << QStringLiteral("比赛结束") << QString() << QString();
    // A copy of `won` with an ending added. Unlike a match won on games, the ending greys the card
    // buttons as well.
    BoardState retired = won;
    // The status line names the side that ended the match, so B's name must be known to the
    // window.
    retired.nameB = "\xe6\x9d\x8e\xe5\x9b\x9b"; // 李四
    retired.ending = BoardState::Ending::Retired;
    retired.endedBy = BoardState::Party::B;
    QTest::newRow("B retired") << retired << QList<bool>{true, false, false, false, false}
                               << QStringLiteral("比赛结束：李四 退赛") << QString() << QString();
}

// Greyed by the board's own state, as the older buttons are; the status line
// and the cards beside each side say the rest.
void TestRemoteWindow::umpireButtonsFollowTheBoard()
{
    QFETCH(BoardState, state);
    QFETCH(QList<bool>, enabled);
    QFETCH(QString, statusHolds);
    QFETCH(QString, cardsA);
    QFETCH(QString, cardsB);
    // No link is needed: the state is applied directly and only the widgets are checked.
    Remote r(portNobodyListensOn());
    r.window.showBoardState(state);
    // The groups follow the order of the `enabled` column: undo, cards, suspend, resume, endings.
    const QList<QList<const char*>> groups{{"btn_undo"}, {"btn_yellowA", "btn_redA", "btn_yellowB", "btn_redB"},
        {"btn_suspend"}, {"btn_resume"},
        {"btn_retiredA", "btn_walkoverA", "btn_disqualifiedA", "btn_retiredB", "btn_walkoverB", "btn_disqualifiedB"}};
    for (qsizetype i = 0; i < groups.size(); ++i) {
        for (const char* name : groups[i])
            QVERIFY2(r.find(name)->isEnabled() == enabled[i], name);
    }
    // Every row expects the new-shuttle button to stay enabled, whatever the board's state.
    QVERIFY(r.find("btn_shuttle")->isEnabled());
    const QString status = r.find<QLabel>("lbl_status")->text();
    QVERIFY2(status.contains(statusHolds), qPrintable(status));
    // An empty expectation means the card label must be empty; otherwise it must contain the
    // expected text.
    const auto shows = [](const QLabel* label, const QString& cards) {
        return cards.isEmpty() ? label->text().isEmpty() : label->text().contains(cards);
    };
    QVERIFY2(shows(r.find<QLabel>("lbl_cardsA"), cardsA), qPrintable(r.find<QLabel>("lbl_cardsA")->text()));
    QVERIFY2(shows(r.find<QLabel>("lbl_cardsB"), cardsB), qPrintable(r.find<QLabel>("lbl_cardsB")->text()));
}

void TestRemoteWindow::sideNoticesMoveGroupsOthersIgnored()
{
    TinyBoard board;
    Remote r(board.port());
    r.connectTo();
    QTRY_COMPARE(board.channels.size(), 1);
    // The board's end of the newest connection; what it sends arrives at the window as notices.
    MessageChannel* toRemote = board.latest();
    QWidget* left = r.find("p_l");
    QWidget* right = r.find("p_r");
    auto* nameA = r.find<QLabel>("lbl_1");
    auto* nameB = r.find<QLabel>("lbl_2");

    toRemote->send(wireId(ScoreboardNoticeId::SideBLeft));
    // Notices arrive in order on one channel, so once this name is shown the side notice before it
    // has been handled.
    toRemote->send(wireId(ScoreboardNoticeId::NameA), "a");
    QTRY_COMPARE(nameA->text(), QStringLiteral("a"));
    // After a side notice the groups sit at x 0 and 292, whichever side is on the left, not at
    // p_r's laid-out 302.
    QCOMPARE(right->pos(), QPoint(0, 10));
    QCOMPARE(left->pos(), QPoint(292, 10));

    toRemote->send(wireId(ScoreboardNoticeId::SideALeft));
    // Ids the remote does not know, then a name that looks like markup.
    for (qint32 id : {6, 0, -1, 1000})
        toRemote->send(id, "junk");
    // A name is shown as plain text, so markup in it must appear literally and never be rendered.
    toRemote->send(wireId(ScoreboardNoticeId::NameB), "<b>B</b>");
    // This is the last frame sent, so waiting for it means every junk frame before it has been
    // handled.
    QTRY_COMPARE(nameB->text(), QStringLiteral("<b>B</b>"));
    QCOMPARE(nameB->textFormat(), Qt::PlainText);
    QCOMPARE(left->pos(), QPoint(0, 10));
    QCOMPARE(right->pos(), QPoint(292, 10));
    QCOMPARE(nameA->text(), QStringLiteral("a"));
    QVERIFY(r.window.isConnected());
}

void TestRemoteWindow::failedAttemptsAreReported_data()
{
    QTest::addColumn<QString>("address");
    // Whether an attempt actually starts; an empty field is refused before the watchdog is armed.
    QTest::addColumn<bool>("watchdog");
    QTest::newRow("empty field") << QString() << false;
    QTest::newRow("nobody listening") << QStringLiteral("127.0.0.1") << true;
    // A host name is not taken as an address, yet it still starts an attempt and ends with the
    // same single warning as an unreachable board.
    QTest::newRow("a name, not an address") << QStringLiteral("localhost") << true;
}

// Each failed attempt shows one box: the empty field its own error, any
// other failure the Chinese warning alone, never the transport's English
// text besides it.
void TestRemoteWindow::failedAttemptsAreReported()
{
    QFETCH(QString, address);
    QFETCH(bool, watchdog);
    Remote r(portNobodyListensOn());

    r.connectTo(address);
    QCOMPARE(r.watchdog()->isActive(), watchdog);
    if (watchdog) {
        // The channel is found by its object name "CS". After the socket falls back to
        // unconnected, `processEvents` runs any queued error handling, which must still show no
        // box.
        auto* channel = r.window.findChild<MessageChannel*>(QStringLiteral("CS"));
        QTRY_COMPARE(channel->socket()->state(), QAbstractSocket::UnconnectedState);
        QCoreApplication::processEvents();
        QCOMPARE(r.platform.errors, QStringList());
        // The second the watchdog waits, without waiting it.
        r.window.checkConnection();
    } else {
        QCOMPARE(r.platform.errors, QStringList{QStringLiteral("No address specified")});
    }
    QVERIFY(!r.window.isConnected());
    const QList<FakeRemotePlatform::Box> warned{{QStringLiteral("Warning"), NoConnection}};
    QCOMPARE(r.platform.warnings, watchdog ? warned : QList<FakeRemotePlatform::Box>{});
    // One box per failed attempt in all: an error for the empty field, otherwise the warning
    // alone.
    QCOMPARE(r.platform.errors.size() + r.platform.warnings.size(), 1);
    QVERIFY(!r.watchdog()->isActive());
    QCOMPARE(r.window.windowTitle(), Caption);
    QVERIFY(r.uncovered(r.find("btnConnect")));
    // The typed address stays in the field for the next try.
    QCOMPARE(r.addressEdit()->text(), address);
}

void TestRemoteWindow::endOfLinkReturnsToConnectPanel_data()
{
    // Either way the remote must drop the link and go back to the connect panel.
    QTest::addColumn<bool>("garbage"); // the board sends bytes that are no frame, instead of closing
    QTest::newRow("board closes") << false;
    QTest::newRow("board talks garbage") << true;
}

void TestRemoteWindow::endOfLinkReturnsToConnectPanel()
{
    QFETCH(bool, garbage);
    TinyBoard board;
    board.nameA = ZhangSanUtf8;
    Remote r(board.port());
    r.connectTo();
    QTRY_COMPARE(r.find<QLabel>("lbl_1")->text(), QStringLiteral("张三"));
    QTRY_VERIFY(r.window.isPaired());
    // Half a frame waiting when the link ends must not spoil the next one.
    board.latest()->socket()->write("SM\x02\x01");
    if (garbage)
        board.latest()->socket()->write("HTTP/1.1 400 Bad Request\r\n\r\n");
    else
        board.latest()->socket()->disconnectFromHost();

    QTRY_VERIFY(!r.window.isConnected());
    // The disconnected title differs from the startup title: it carries a suffix.
    QCOMPARE(r.window.windowTitle(), Caption + QStringLiteral("  未连接!"));
    QVERIFY(r.uncovered(r.find("btnConnect")));
    QVERIFY(!r.uncovered(r.find("btn_A_inc")));
    QCOMPARE(r.addressEdit()->text(), QStringLiteral("127.0.0.1"));
    // The last names stay shown after the drop.
    QCOMPARE(r.find<QLabel>("lbl_1")->text(), QStringLiteral("张三"));
    QVERIFY(r.platform.errors.isEmpty());

    // It tries again by itself, a second after the drop; the new link works
    // without asking the operator anything.
    QCOMPARE(board.channels.size(), 1);
    QVERIFY(r.window.isReconnecting());
    QCOMPARE(r.find<QTimer>("reconnectTimer")->interval(), RemoteWindow::FirstRetryMs);
    // A new name tells the second link's names apart from those the first link left behind.
    board.nameA = "again";
    // Fires the retry directly instead of waiting the second out.
    r.window.reconnect();
    QTRY_COMPARE(r.window.windowTitle(), Caption + QStringLiteral("  已连接!"));
    // Still one code question: the code kept from the first pairing is sent again without asking.
    QCOMPARE(r.platform.codeQuestions.size(), 1);
    QTRY_COMPARE(r.find<QLabel>("lbl_1")->text(), QStringLiteral("again"));
    r.find<QPushButton>("btn_fqq")->click();
    // Frame 0 is the first link's login, 1 the second link's login and 2 the swap; so the half
    // frame left by the old link did not leak into the new one.
    QTRY_COMPARE(board.received.size(), 3);
    QCOMPARE(board.received[1], (Frame{FrameKind::Login, 0, RemoteAppName}));
    QCOMPARE(board.received[2], (Frame{FrameKind::Message, wireId(RemoteCommandId::SwapServe), {}}));
}

void TestRemoteWindow::exitAsksFirst_data()
{
    // When false, `close()` is called directly, which is the path the title bar's close button
    // takes.
    QTest::addColumn<bool>("viaButton"); // otherwise the title bar's close button
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::newRow("退出, no") << true << false << true << false;
    QTest::newRow("退出, yes") << true << true << true << true;
    // Closing from the title bar asks nothing and closes at once.
    QTest::newRow("title bar") << false << false << false << true;
}

void TestRemoteWindow::exitAsksFirst()
{
    QFETCH(bool, viaButton);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    TinyBoard board;
    // Held by pointer so the window can be destroyed mid-test to see the link end with it.
    auto r = std::make_unique<Remote>(board.port());
    r->connectTo();
    QTRY_VERIFY(r->window.isPaired());
    QVERIFY(QTest::qWaitForWindowExposed(&r->window));

    r->platform.answerYes = yes;
    if (viaButton)
        QTest::mouseClick(r->find("btn_Close"), Qt::LeftButton);
    else
        r->window.close();
    const QList<FakeRemotePlatform::Box> question{{QStringLiteral("提示"), QStringLiteral("退出吗？")}};
    QCOMPARE(r->platform.questions, asked ? question : QList<FakeRemotePlatform::Box>{});
    QCOMPARE(r->window.isVisible(), !closed);
    // On "no" the window stays and so does the link.
    if (!closed) {
        QVERIFY(r->window.isConnected());
        return;
    }
    // The program ends with its window, and the link with it.
    r.reset();
    QTRY_VERIFY(board.latest()->socket()->state() == QAbstractSocket::UnconnectedState);
}

void TestRemoteWindow::refusedCodeIsAskedAgain_data()
{
    // Code answers are used in order. A prompt past the last answer is taken as cancelled, which
    // is why the cancelled row expects one prompt more than it has answers.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("paired");
    QTest::newRow("right code the second time") << QStringList{"246810", "111111"} << true;
    QTest::newRow("not six digits, then right") << QStringList{"246810", "11111", "111111"} << true;
    QTest::newRow("cancelled") << QStringList{"246810"} << false;
}

void TestRemoteWindow::refusedCodeIsAskedAgain()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, paired);
    TinyBoard board;
    // The board accepts only this code, so the first answer in every row is refused.
    board.code = "111111";
    Remote r(board.port());
    r.platform.codeAnswers = answers;
    r.connectTo();
    // Waits until every prompt the row implies has been asked: one per scripted answer, plus one
    // unanswered prompt in the cancelled row.
    QTRY_COMPARE(r.platform.codeQuestions.size(), answers.size() + (paired ? 0 : 1));
    QCOMPARE(r.platform.codeQuestions[0], QStringLiteral("请输入记分牌的配对码（六位数字，在记分牌的设置窗口中）："));
    QCOMPARE(r.platform.codeQuestions[1], QStringLiteral("配对码不正确，记分牌拒绝了连接。请重新输入配对码："));
    if (answers.size() > 2)
        QCOMPARE(r.platform.codeQuestions[2], QStringLiteral("配对码是六位数字。请重新输入配对码："));
    if (paired) {
        QTRY_VERIFY(r.window.isPaired());
        // Two channels: the refused login and the accepted one. The five-digit answer opened none,
        // so the three-answer row also ends with two.
        QCOMPARE(board.channels.size(), 2);
        // The code that worked is saved under Link/PairingCode for the next start.
        QVERIFY(QSettings(r.platform.settingsFilePath(), QSettings::IniFormat)
                    .value(QStringLiteral("Link/PairingCode"))
                    .toString()
            == QStringLiteral("111111"));
        return;
    }
    // Cancelling ends the attempt without retrying and brings the connect panel back.
    QTRY_VERIFY(!r.window.isConnected());
    QVERIFY(!r.window.isPaired());
    QVERIFY(!r.window.isReconnecting());
    QVERIFY(r.uncovered(r.find("btnConnect")));
    QCOMPARE(board.channels.size(), 1);
}

void TestRemoteWindow::codeAndAddressAreRemembered()
{
    TinyBoard board;
    // The platform outlives both windows, so the second window reads what the first one saved.
    FakeRemotePlatform platform;
    {
        RemoteWindow first(platform, board.port());
        first.findChild<QLineEdit*>(QStringLiteral("Server"))->setText(QStringLiteral("127.0.0.1"));
        first.connectToBoard();
        QTRY_VERIFY(first.isPaired());
    }
    QCOMPARE(platform.codeQuestions.size(), 1);
    // Neither group nor others may read the settings file, since it holds the pairing secret.
    QCOMPARE(QFile::permissions(platform.settingsFilePath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
        QFileDevice::Permissions());
    RemoteWindow second(platform, board.port());
    QCOMPARE(second.findChild<QLineEdit*>(QStringLiteral("Server"))->text(), QStringLiteral("127.0.0.1"));
    second.connectToBoard();
    QTRY_VERIFY(second.isPaired());
    // Still one question: the second window logged in with what the first one saved.
    QCOMPARE(platform.codeQuestions.size(), 1);
}

// Against the board's own server: the code is asked once, the machine keeps
// the key the board gives it instead, and logs in with that from then on;
// when the board forgets its devices (a new code), the code is asked again.
void TestRemoteWindow::pairsOnceThenLogsInWithItsDeviceKey()
{
    // The board's real server and its pairing gate, listening on an ephemeral loopback port.
    RemoteServer board(0);
    board.pairingGate().setPairingCode("246810");
    QVERIFY(board.listen(QHostAddress::LocalHost));
    FakeRemotePlatform platform;
    // Each call builds a fresh window on the shared platform and starts connecting; the window
    // closes when the returned pointer leaves scope.
    const auto pairedRemote = [&] {
        auto remote = std::make_unique<RemoteWindow>(platform, board.serverPort());
        remote->findChild<QLineEdit*>(QStringLiteral("Server"))->setText(QStringLiteral("127.0.0.1"));
        remote->connectToBoard();
        return remote;
    };
    {
        auto first = pairedRemote();
        QTRY_VERIFY(first->isPaired());
    }
    QCOMPARE(platform.codeQuestions.size(), 1);
    // The first pairing left exactly one device key on the board.
    QCOMPARE(board.pairingGate().deviceKeys().count(), 1);
    const QSettings stored(platform.settingsFilePath(), QSettings::IniFormat);
    // Once a device key is kept, the code is cleared, and the device id is stored as two
    // characters per byte.
    QVERIFY(stored.value("Link/PairingCode").toString().isEmpty());
    QCOMPARE(stored.value("Link/DeviceId").toString().size(), 2 * DeviceIdSize);

    // The code changes on the board; nobody tells this machine.
    board.pairingGate().setPairingCode("135790");
    {
        auto second = pairedRemote();
        QTRY_VERIFY(second->isPaired());
        QCOMPARE(platform.codeQuestions.size(), 1);
    }
    // With its devices forgotten, the board refuses the kept key, and the remote must ask for the
    // code again with a different prompt.
    board.pairingGate().forgetDevices();
    platform.codeAnswers = QStringList{QStringLiteral("135790")};
    auto third = pairedRemote();
    QTRY_VERIFY(third->isPaired());
    QCOMPARE(platform.codeQuestions.size(), 2);
    // The last prompt is the one for a machine the board does not recognise.
    QVERIFY(platform.codeQuestions.last().contains(QStringLiteral("不认识本机")));
}

void TestRemoteWindow::showsTheMatchTheBoardReports()
{
    TinyBoard board;
    Remote r(board.port());
    r.connectTo();
    QTRY_VERIFY(r.window.isPaired());
    BoardState s;
    s.nameA = ZhangSanUtf8;
    s.nameB = LiSiUtf8;
    s.pointsA = 11;
    s.pointsB = 8;
    s.gamesWonA = 1;
    s.game = 2;
    s.serveA = true;
    // A technical timeout with 45 s left, which the status line shows as 0:45.
    s.breakKind = BoardState::Break::TechnicalTimeout;
    s.breakSecondsLeft = 45;
    s.scheme = "3x21";
    board.latest()->send(wireId(ScoreboardNoticeId::State), encodeBoardState(s));
    QTRY_COMPARE(r.find<QLabel>("lbl_pointsA")->text(), QStringLiteral("11"));
    QCOMPARE(r.find<QLabel>("lbl_pointsB")->text(), QStringLiteral("8"));
    QCOMPARE(r.find<QLabel>("lbl_1")->text(), QStringLiteral("张三"));
    QVERIFY(r.find("lbl_serveA")->isVisible());
    QVERIFY(!r.find("lbl_serveB")->isVisible());
    const QString status = r.find<QLabel>("lbl_status")->text();
    QVERIFY2(status.contains(QStringLiteral("技术暂停 0:45")) && status.contains(QStringLiteral("第2局")),
        qPrintable(status));
    // Points and the next game cannot act now; ending the break can.
    QVERIFY(!r.find("btn_A_inc")->isEnabled());
    QVERIFY(!r.find("btn_b_inc")->isEnabled());
    QVERIFY(!r.find("btn_nextJu")->isEnabled());
    // Taking a point back stays allowed during the break.
    QVERIFY(r.find("btn_a_dec")->isEnabled());
    QVERIFY(QTest::qWaitForWindowExposed(&r.window));
    // Ending the break is the only control checked here that sends during a break.
    QTest::mouseClick(r.find("btn_endBreak"), Qt::LeftButton);
    QTRY_COMPARE(board.messages().size(), 1);
    QCOMPARE(board.messages()[0].id, wireId(RemoteCommandId::EndBreak));

    // The break is over and the next game is allowed; serve moves to B, so B's serve marker shows.
    s.breakKind = BoardState::Break::None;
    s.pointsA = 21;
    s.serveA = false;
    s.canNextGame = true;
    board.latest()->send(wireId(ScoreboardNoticeId::State), encodeBoardState(s));
    QTRY_COMPARE(r.find<QLabel>("lbl_pointsA")->text(), QStringLiteral("21"));
    QVERIFY(r.find("lbl_serveB")->isVisible());
    QVERIFY(r.find("btn_nextJu")->isEnabled());
    QVERIFY(!r.find("btn_endBreak")->isEnabled());
    QVERIFY(!r.find<QLabel>("lbl_status")->text().contains(QStringLiteral("暂停")));
}

// A board that stops answering (frozen, cable pulled) is noticed within the
// dead time; the remote then keeps trying, waiting 1 s, 2 s, 4 s, then 5 s.
void TestRemoteWindow::deadBoardIsNoticedAndSoughtAgain()
{
    // Shortens the liveness tick so that a dead board is noticed within 50 ticks, i.e. within 1000
    // ms.
    constexpr int TickMs = 20;
    auto board = std::make_unique<TinyBoard>();
    Remote r(board->port());
    r.window.setLivenessTickMs(TickMs);
    r.connectTo();
    QTRY_VERIFY(r.window.isPaired());
    MessageChannel* boardEnd = board->latest();
    // The board's end stops sending liveness frames, caps its read buffer and cuts its socket
    // signals, so it looks frozen while the TCP connection stays open.
    boardEnd->setLivenessTickMs(0);
    boardEnd->socket()->setReadBufferSize(16);
    boardEnd->socket()->disconnect(boardEnd);
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE(r.window.windowTitle(), Caption + QStringLiteral("  未连接!"));
    // Dead time must come in under 50 ticks, i.e. 1000 ms at 20 ms a tick.
    QVERIFY2(clock.elapsed() < 50 * TickMs, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(r.window.isReconnecting());

    // With the board gone, every retry fails and re-arms the retry timer with its next wait.
    board.reset();
    auto* retry = r.find<QTimer>("reconnectTimer");
    QList<int> waits{retry->interval()};
    for (int i = 0; i < 4; ++i) {
        r.window.reconnect();
        QTRY_VERIFY(retry->isActive());
        waits << retry->interval();
    }
    // The wait doubles after each failure and stops growing at 5000: 1000, 2000, 4000, then 5000
    // twice.
    QCOMPARE(waits, (QList<int>{1000, 2000, 4000, 5000, 5000}));
    QVERIFY(r.platform.errors.isEmpty());
    QVERIFY(r.platform.warnings.isEmpty());
}

// The pairs' names, who serves to whom from which court, and the two swaps
// are there in doubles only; a singles board leaves the window as it was.
void TestRemoteWindow::doublesShowsThePairsAndTheirSwaps_data()
{
    // Which service court the server stands in, shown in brackets after the server's name.
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("serverIndex");
    QTest::addColumn<QString>("pairs");
    QTest::newRow("second of B serves from the right")
        << true << 1 << QStringLiteral("发球 TAN Ning（右区）  接发 CHEN Qingchen");
    QTest::newRow("first of B serves from the left")
        << false << 0 << QStringLiteral("发球 LIU Shengshu（左区）  接发 CHEN Qingchen");
}

void TestRemoteWindow::doublesShowsThePairsAndTheirSwaps()
{
    QFETCH(bool, right);
    QFETCH(int, serverIndex);
    QFETCH(QString, pairs);
    TinyBoard board;
    Remote r(board.port());
    r.connectTo();
    QTRY_VERIFY(r.window.isPaired());
    BoardState s;
    s.nameA = "CHEN Qingchen";
    s.nameB = "LIU Shengshu";
    s.doubles = true;
    s.playersA = {"CHEN Qingchen", "JIA Yifan"};
    s.playersB = {"LIU Shengshu", "TAN Ning"};
    s.serveA = false;
    // The flag picks the side (false for B) and the index the player within that side's list, so
    // index 1 is B's second player.
    s.server = {false, serverIndex};
    s.receiver = {true, 0};
    s.serveFromRight = right;
    s.canAddPoint = true;
    board.latest()->send(wireId(ScoreboardNoticeId::State), encodeBoardState(s));
    QTRY_COMPARE(r.find<QLabel>("lbl_pairs")->text(), pairs);
    // In doubles the names are each pair's players joined by " / ", not the board's single side
    // names.
    QCOMPARE(r.find<QLabel>("lbl_1")->text(), QStringLiteral("CHEN Qingchen / JIA Yifan"));
    QCOMPARE(r.find<QLabel>("lbl_2")->text(), QStringLiteral("LIU Shengshu / TAN Ning"));
    // The doubles row adds 43 px to the window's height.
    QCOMPARE(r.window.height(), 471 + 43);
    for (const char* name : {"btn_swapServers", "btn_swapReceivers", "lbl_pairs"}) {
        QWidget* shown = r.find(name);
        // Each widget of the doubles row must be shown, on top, and wholly inside the grown
        // window.
        QVERIFY2(shown->isVisible() && r.uncovered(shown), name);
        QVERIFY2(shown->geometry().bottom() < r.window.height(), name);
    }
    // The whole pairs line is drawn, smaller if it must be.
    const QLabel* line = r.find<QLabel>("lbl_pairs");
    // The advance of the whole text at the label's font must fit its width; the font shrinks when
    // the text is too long.
    QVERIFY(QFontMetrics(line->font()).horizontalAdvance(line->text()) <= line->width());

    QVERIFY(QTest::qWaitForWindowExposed(&r.window));
    QTest::mouseClick(r.find("btn_swapServers"), Qt::LeftButton);
    QTest::mouseClick(r.find("btn_swapReceivers"), Qt::LeftButton);
    // The two swaps arrive in click order.
    QTRY_COMPARE(board.messages().size(), 2);
    QCOMPARE(board.messages()[0].id, wireId(RemoteCommandId::SwapServingPlayers));
    QCOMPARE(board.messages()[1].id, wireId(RemoteCommandId::SwapReceivingPlayers));

    // Back to singles: the row goes, the window is its old size again.
    s.doubles = false;
    s.playersA = {"CHEN Qingchen"};
    s.playersB = {"LIU Shengshu"};
    s.server = {false, 0};
    board.latest()->send(wireId(ScoreboardNoticeId::State), encodeBoardState(s));
    QTRY_VERIFY(!r.find("btn_swapServers")->isVisible());
    QVERIFY(!r.find("btn_swapReceivers")->isVisible());
    QVERIFY(!r.find("lbl_pairs")->isVisible());
    // Leaving doubles hides the row and gives back the 43 px.
    QCOMPARE(r.window.size(), QSize(600, 471));
    QCOMPARE(r.find<QLabel>("lbl_1")->text(), QStringLiteral("CHEN Qingchen"));
}

// Widgets need a full QApplication, which QTEST_MAIN provides.
QTEST_MAIN(TestRemoteWindow)
#include "tst_remotewindow.moc"
