#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

#include <memory>

#include "protocol/messagechannel.h"
#include "remote/remotewindow.h"
#include "scoreboard/display/boardlabel.h"
#include "scoreboard/display/servelight.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "scoreboard/timing/countdownlabel.h"
#include "tests/remote/fakeremoteplatform.h"
#include "tests/support/boardelements.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/programfolder.h"

namespace {

const QString Caption = QStringLiteral("Shuttlemark远控端");
const QByteArray NameA = "林丹";
const QByteArray NameB = "李宗伟·拿督";

// The default address means every interface, and a host name may resolve to
// 127.0.0.1 itself. Written with a leading zero the address is still loopback
// but never the default's text, so the board listens on loopback alone.
const QByteArray LoopbackOnly = "127.0.0.001";

// The real scoreboard, its server switched on by its own network command.
struct Scoreboard {
    // Port 0: the system hands out a free one.
    // A board restarted on the oru.ini it left is given that file's bytes.
    explicit Scoreboard(quint16 port = 0, const QByteArray& ini = {})
        : platform(QSize(1366, 768), folder.dir.path())
    {
        folder.writeIni(!ini.isEmpty() ? ini
                                       : "[SYS]\nname1=" + NameA + "\nname2=" + NameB + "\n[SYSTEM]\nIP=" + LoopbackOnly
                    + "\nPairingCode=246810\n");
        window = std::make_unique<ScoreboardWindow>(platform, nullptr, port);
        command("Action_net")->trigger();
    }

    QAction* command(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    bool listensOnLoopbackOnly() const
    {
        const auto* listener = window->remoteServer()->findChild<QTcpServer*>();
        return listener && listener->isListening()
            && listener->serverAddress() == QHostAddress(QHostAddress::LocalHost);
    }
    quint16 port() const { return window->remoteServer()->serverPort(); }
    BoardElements board() const { return BoardElements(window.get()); }
    QString pointsA() const { return board().S1->text(); }
    QString pointsB() const { return board().S2->text(); }
    bool servingA() const { return !board().Light1->isHidden() && board().Light2->isHidden(); }
    bool servingB() const { return board().Light1->isHidden() && !board().Light2->isHidden(); }
    bool countdownRuns() const { return window->breaks().isRunning() && !board().Panel_Timer->isHidden(); }
    QString breakLetter() const { return board().lbl_rest->text(); }
    void tickToZero()
    {
        for (int guard = 0; guard < 600 && window->breaks().isRunning(); ++guard)
            window->breaks().tick();
    }

    TestProgramFolder folder;
    FakePlatform platform;
    std::unique_ptr<ScoreboardWindow> window;
};

// The real remote control, driven as its operator does: address typed in,
// buttons clicked where they can be seen.
struct RemoteControl {
    explicit RemoteControl(quint16 port)
        : window(platform, port)
    {
        window.show();
    }

    template <typename T = QWidget> T* find(const char* name) const
    {
        return window.findChild<T*>(QString::fromLatin1(name));
    }

    // False when the button is covered (or missing): the operator could not
    // have clicked it.
    bool press(const char* name, int times = 1)
    {
        auto* button = find<QPushButton>(name);
        if (!button || window.childAt(button->mapTo(&window, button->rect().center())) != button)
            return false;
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    bool connectTo(const QString& address = QStringLiteral("127.0.0.1"))
    {
        QTest::keyClicks(find("Server"), address);
        return press("btnConnect") && QTest::qWaitFor([this] { return window.isPaired(); }, 5000);
    }

    QByteArray shownName(const char* label) const { return find<QLabel>(label)->text().toLocal8Bit(); }

    FakeRemotePlatform platform;
    RemoteWindow window;
};

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void connectingBringsTheBoardsNames();
    void pointUndoAndServeSwap();
    void pointRefusedDuringTechnicalTimeout();
    void nextGameStartsTheInterval();
    void twoRemotesEachCountedOnce();
    void stoppingTheServerDisconnectsTheRemote();
    void remoteShowsTheMatchAndEndsTheBreak();
    void deadBoardShowsAndRestartIsFound();
};

void TestEndToEnd::connectingBringsTheBoardsNames()
{
    Scoreboard board;
    QVERIFY(board.listensOnLoopbackOnly());
    RemoteControl remote(board.port());
    QVERIFY(remote.connectTo());
    QCOMPARE(remote.window.windowTitle(), Caption + QStringLiteral("  已连接!"));
    QTRY_COMPARE(remote.shownName("lbl_2"), NameB);
    QCOMPARE(remote.shownName("lbl_1"), NameA);
    // Still what the board's file holds, byte for byte.
    QVERIFY(board.folder.ini().contains("name1=" + NameA + "\n"));
    QVERIFY(remote.platform.warnings.isEmpty());
    QVERIFY(remote.platform.errors.isEmpty());
}

void TestEndToEnd::pointUndoAndServeSwap()
{
    Scoreboard board;
    RemoteControl remote(board.port());
    QVERIFY(remote.connectTo());

    QVERIFY(remote.press("btn_A_inc", 2));
    QTRY_COMPARE(board.pointsA(), QStringLiteral("2"));
    QVERIFY(board.servingA());
    QVERIFY(remote.press("btn_a_dec"));
    QTRY_COMPARE(board.pointsA(), QStringLiteral("1"));
    QVERIFY(remote.press("btn_fqq"));
    QTRY_VERIFY(board.servingB());
    QVERIFY(remote.press("btn_b_inc"));
    QTRY_COMPARE(board.pointsB(), QStringLiteral("1"));
    QCOMPARE(board.pointsA(), QStringLiteral("1"));
    QCOMPARE(board.window->matchState().pointsA, 1);
    QVERIFY(board.platform.errors.isEmpty());
}

void TestEndToEnd::pointRefusedDuringTechnicalTimeout()
{
    Scoreboard board;
    RemoteControl remote(board.port());
    QVERIFY(remote.connectTo());
    for (int i = 0; i < 10; ++i)
        QVERIFY(remote.press("btn_A_inc") && remote.press("btn_b_inc"));
    QVERIFY(remote.press("btn_A_inc"));
    QTRY_VERIFY(board.countdownRuns());
    QCOMPARE(board.breakLetter(), QStringLiteral("T"));
    QCOMPARE(board.pointsA(), QStringLiteral("11"));
    QCOMPARE(board.pointsB(), QStringLiteral("10"));

    // The undo behind it is still obeyed, so once it shows, the point has
    // been seen and turned down.
    QVERIFY(remote.press("btn_A_inc"));
    QVERIFY(remote.press("btn_b_dec"));
    QTRY_COMPARE(board.pointsB(), QStringLiteral("9"));
    QCOMPARE(board.pointsA(), QStringLiteral("11"));
    QCOMPARE(board.window->matchState().pointsA, 11);
    QVERIFY(board.countdownRuns());
}

void TestEndToEnd::nextGameStartsTheInterval()
{
    Scoreboard board;
    RemoteControl remote(board.port());
    QVERIFY(remote.connectTo());
    QVERIFY(remote.press("btn_A_inc", 11));
    QTRY_VERIFY(board.countdownRuns()); // the technical timeout at 11-0
    board.tickToZero();
    QVERIFY(!board.countdownRuns());
    // The remote's point buttons look disabled during the break, until the
    // board says it has ended.
    QTRY_VERIFY(remote.find("btn_A_inc")->isEnabled());
    QVERIFY(remote.press("btn_A_inc", 10));
    QTRY_COMPARE(board.pointsA(), QStringLiteral("21"));

    // The remote obeys the board's word on what it may send; it comes after
    // the board has shown the point.
    QTRY_VERIFY(remote.find("btn_nextJu")->isEnabled());
    QVERIFY(remote.press("btn_nextJu"));
    QTRY_VERIFY(board.countdownRuns());
    QCOMPARE(board.breakLetter(), QStringLiteral("R"));
    QCOMPARE(board.board().timer->caption(), QStringLiteral("2:00"));
    QCOMPARE(board.window->matchState().game, 2);
    QCOMPARE(board.pointsA(), QStringLiteral("0"));
    QCOMPARE(board.window->matchState().gamesWonA, 1);
}

void TestEndToEnd::twoRemotesEachCountedOnce()
{
    Scoreboard board;
    RemoteControl first(board.port());
    RemoteControl second(board.port());
    QVERIFY(first.connectTo());
    QVERIFY(second.connectTo());
    QTRY_COMPARE(first.shownName("lbl_2"), NameB);
    QTRY_COMPARE(second.shownName("lbl_2"), NameB);
    QCOMPARE(board.window->remoteServer()->clientCount(), 2);

    // The point hands A the serve and the swap takes it away: the swap shows
    // only once, and only if each of the two messages ran exactly once.
    QVERIFY(first.press("btn_A_inc") && first.press("btn_fqq"));
    QTRY_VERIFY(board.servingB());
    QCOMPARE(board.pointsA(), QStringLiteral("1"));
    QCOMPARE(board.pointsB(), QStringLiteral("0"));

    QVERIFY(second.press("btn_b_inc") && second.press("btn_fqq"));
    QTRY_VERIFY(board.servingA());
    QCOMPARE(board.pointsA(), QStringLiteral("1"));
    QCOMPARE(board.pointsB(), QStringLiteral("1"));
}

void TestEndToEnd::stoppingTheServerDisconnectsTheRemote()
{
    Scoreboard board;
    RemoteControl remote(board.port());
    QVERIFY(remote.connectTo());
    QTRY_COMPARE(board.window->remoteServer()->clientCount(), 1);

    board.platform.answerYes = true;
    board.command("Action_net")->trigger();
    QCOMPARE(board.platform.questions, QStringList{QStringLiteral("Confirm|当前有用户连接，确认停止吗？")});
    QVERIFY(!board.window->remoteServer()->isListening());
    QTRY_VERIFY(remote.window.windowTitle().endsWith(QStringLiteral("  未连接!")));
    QCOMPARE(remote.window.windowTitle(), Caption + QStringLiteral("  未连接!"));
    QVERIFY(!remote.window.isConnected());
    // Back on the connect panel, address kept; the command buttons are covered.
    QVERIFY(!remote.press("btn_A_inc"));
    QCOMPARE(remote.find<QLineEdit>("Server")->text(), QStringLiteral("127.0.0.1"));
    QVERIFY(remote.platform.errors.isEmpty());
    QCOMPARE(board.pointsA(), QStringLiteral("0"));
}

void TestEndToEnd::remoteShowsTheMatchAndEndsTheBreak()
{
    Scoreboard board;
    RemoteControl remote(board.port());
    QVERIFY(remote.connectTo());
    auto* pointsA = remote.find<QLabel>("lbl_pointsA");
    auto* pointsB = remote.find<QLabel>("lbl_pointsB");
    QTRY_COMPARE(pointsA->text(), QStringLiteral("0"));
    QVERIFY(remote.press("btn_A_inc", 3) && remote.press("btn_b_inc"));
    QTRY_COMPARE(pointsA->text(), QStringLiteral("3"));
    QTRY_COMPARE(pointsB->text(), QStringLiteral("1"));
    QVERIFY(remote.find("lbl_serveB")->isVisible());

    QVERIFY(remote.press("btn_A_inc", 8));
    QTRY_VERIFY(board.countdownRuns());
    QTRY_VERIFY(remote.find<QLabel>("lbl_status")->text().contains(QStringLiteral("技术暂停 1:00")));
    QVERIFY(!remote.find("btn_A_inc")->isEnabled());
    board.window->breaks().tick();
    QTRY_VERIFY(remote.find<QLabel>("lbl_status")->text().contains(QStringLiteral("技术暂停 0:59")));
    QVERIFY(remote.press("btn_endBreak"));
    QTRY_VERIFY(!board.countdownRuns());
    QTRY_VERIFY(remote.find("btn_A_inc")->isEnabled());
    QCOMPARE(pointsA->text(), QStringLiteral("11"));
}

// Measured with the program's own timings: a board that stops answering shows
// on the remote within the dead time, and a restarted board is found again
// without the operator.
void TestEndToEnd::deadBoardShowsAndRestartIsFound()
{
    auto board = std::make_unique<Scoreboard>();
    const quint16 port = board->port();
    RemoteControl remote(port);
    QVERIFY(remote.connectTo());

    // The board freezes: it neither reads nor sends any more.
    const auto channels = board->window->remoteServer()->findChildren<MessageChannel*>();
    QCOMPARE(channels.size(), 1);
    channels[0]->setLivenessTickMs(0);
    channels[0]->socket()->setReadBufferSize(16);
    channels[0]->socket()->disconnect(channels[0]);
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(remote.window.windowTitle().endsWith(QStringLiteral("  未连接!")), 8000);
    const qint64 deadShownMs = clock.elapsed();
    QVERIFY(deadShownMs <= 4500);

    // Restarted on the file it kept, paired devices included.
    const QByteArray ini = board->folder.ini();
    board.reset();
    board = std::make_unique<Scoreboard>(port, ini);
    QVERIFY(board->window->remoteServer()->isListening());
    clock.restart();
    QTRY_VERIFY_WITH_TIMEOUT(remote.window.isPaired(), 8000);
    const qint64 foundAgainMs = clock.elapsed();
    QVERIFY(remote.press("btn_A_inc"));
    QTRY_COMPARE(board->pointsA(), QStringLiteral("1"));
    qInfo("frozen board shown as lost on the remote after %lld ms; restarted board paired again after %lld ms",
        deadShownMs, foundAgainMs);
    QVERIFY(remote.platform.errors.isEmpty());
    QVERIFY(remote.platform.warnings.isEmpty());
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
