#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "protocol/boardstate.h"
#include "protocol/messagechannel.h"
#include "protocol/messageids.h"
#include "protocol/pairingproof.h"
#include "remote/boardlink.h"
#include "scoreboard/display/boardlabel.h"
#include "scoreboard/remote_server/remoteserver.h"
#include "scoreboard/settings/settingsfile.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "tests/support/boardelements.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/programfolder.h"

namespace {

// A port on 127.0.0.1 that nothing listens on right now.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

const QByteArray Code = "246810";

// A bare remote speaking the protocol, recording what the board sends it.
struct Remote {
    // From another loopback address when given one, as from another machine.
    explicit Remote(quint16 port, const QHostAddress& from = QHostAddress())
    {
        if (!from.isNull())
            channel.socket()->bind(from);
        QObject::connect(&channel, &MessageChannel::messageReceived, [this](qint32 id, const QByteArray& text) {
            if (id == wireId(ScoreboardNoticeId::State))
                states << decodeBoardState(text);
            else
                received << qMakePair(id, text);
        });
        QObject::connect(
            &channel, &MessageChannel::challengeReceived, [this](const QByteArray& received) { challenge = received; });
        QObject::connect(&channel, &MessageChannel::loginAnswered,
            [this](bool accepted, LoginRefusal reason) { refusals << (accepted ? 0 : int(reason)); });
        channel.socket()->connectToHost(QHostAddress::LocalHost, port);
    }
    bool waitConnected() { return channel.socket()->waitForConnected(3000); }
    void send(RemoteCommandId id) { channel.send(wireId(id)); }
    bool login(const QByteArray& code = Code, const QByteArray& appName = RemoteAppName)
    {
        if (!QTest::qWaitFor([this] { return !challenge.isEmpty(); }, 3000))
            return false;
        return channel.sendLogin(pairingProof(code, challenge, appName), appName);
    }

    MessageChannel channel;
    QByteArray challenge;
    QList<QPair<qint32, QByteArray>> received;
    QList<BoardState> states;
    QList<int> refusals;
};

// A remote that paired with the code once and kept the key it was given.
struct PairedDevice {
    QByteArray id;
    QByteArray key;

    static PairedDevice pairWith(quint16 port)
    {
        BoardLink link;
        link.setPairingCode(Code);
        bool answered = false;
        QObject::connect(&link, &BoardLink::paired, [&] { answered = true; });
        QObject::connect(&link, &BoardLink::refused, [&] { answered = true; });
        link.connectToBoard(QHostAddress::LocalHost, port);
        (void)QTest::qWaitFor([&] { return answered; }, 3000);
        return {link.deviceId(), link.deviceKey()};
    }

    // 0 when accepted, else the refusal's reason; -1 when there was no answer.
    int logIn(quint16 port) const
    {
        BoardLink link;
        link.setDevice(id, key);
        int answer = -1;
        QObject::connect(&link, &BoardLink::paired, [&] { answer = 0; });
        QObject::connect(&link, &BoardLink::refused, [&](LoginRefusal reason) { answer = int(reason); });
        link.connectToBoard(QHostAddress::LocalHost, port);
        (void)QTest::qWaitFor([&] { return answer >= 0; }, 3000);
        return answer;
    }
};

struct Court {
    Court()
        : port(freePort())
        , platform(QSize(1366, 768), folder.dir.path())
    {
        // Loopback only, written so it never equals this machine's own address
        // text (a host name may resolve to 127.0.0.1, which means all interfaces).
        folder.writeIni("[SYS]\nname1=张伟\nname2=\"李 娜\"\n[SYSTEM]\nIP=127.0.0.001\nPairingCode=246810\n");
        window = std::make_unique<ScoreboardWindow>(platform, nullptr, port);
    }

    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    QWidget* element(const char* name) const { return window->findChild<QWidget*>(QString::fromLatin1(name)); }
    bool breakShown() const { return !element("Panel_Timer")->isHidden(); }
    QAction* netEntry() const { return window->contextMenu()->findChild<QAction*>(QStringLiteral("N_net")); }
    RemoteServer* server() const { return window->remoteServer(); }
    const MatchState& m() const { return window->matchState(); }

    TestProgramFolder folder;
    quint16 port;
    FakePlatform platform;
    std::unique_ptr<ScoreboardWindow> window;
};

} // namespace

class TestRemoteLink : public QObject {
    Q_OBJECT
private slots:
    void networkCommandStartsAndStops();
    void eachClientIsGreetedWithTheNames();
    void verifiedClientsRunTheCommandsWithTheirGuards();
    void clientsThatDidNotLogInAreIgnored();
    void theExpectedNameIsASetting();
    void pairingCodeIsMadeAndKept();
    void unwritableCodeAtStartIsReported();
    void stoppingWithAClientAsksFirst();
    void strangersAreNoUsers();
    void provenRemotesAreToldTheMatch();
    void failedStartSaysSoAndStaysStopped();
    void pauseMessagesEndABreakAfterTheFirstReset();
    void nextGameFromTwoRemotesClosesTheGameOnce();
    void missingNameIsSentAsTheBoardsDefault();
    void handEditedNamesReachNoViewerBeforeTheBoard();
    void everyChangeOfEndsIsSentToEveryRemote();
    void pairedDevicesOutliveGuessingAndRestarts();
    void newCodeShutsEveryDeviceOut();
};

void TestRemoteLink::networkCommandStartsAndStops()
{
    Court c;
    QVERIFY(!c.server()->isListening()); // never by itself
    c.action("Action_net")->trigger();
    QVERIFY(c.server()->isListening());
    QCOMPARE(c.server()->serverPort(), c.port);
    Remote r(c.port);
    QVERIFY(r.waitConnected());
    QCOMPARE(r.channel.socket()->peerAddress().toIPv4Address(), QHostAddress(QHostAddress::LocalHost).toIPv4Address());
    r.channel.socket()->disconnectFromHost();
    QTRY_COMPARE(c.server()->clientCount(), 0);
    QVERIFY(c.netEntry()->isChecked());
    c.action("Action_net")->trigger(); // no client: stops without a question
    QVERIFY(!c.server()->isListening());
    QVERIFY(!c.netEntry()->isChecked());
    QVERIFY(c.platform.questions.isEmpty());
}

void TestRemoteLink::eachClientIsGreetedWithTheNames()
{
    Court c;
    c.action("Action_net")->trigger();
    Remote first(c.port);
    Remote second(c.port);
    QTRY_COMPARE(first.received.size(), 2);
    QTRY_COMPARE(second.received.size(), 2);
    QCOMPARE(first.received[0], qMakePair(wireId(ScoreboardNoticeId::NameA), QByteArray("张伟")));
    QCOMPARE(first.received[1], qMakePair(wireId(ScoreboardNoticeId::NameB), QByteArray("李 娜")));
    QCOMPARE(second.received, first.received);
}

void TestRemoteLink::verifiedClientsRunTheCommandsWithTheirGuards()
{
    Court c;
    c.action("Action_net")->trigger();
    Remote r(c.port);
    QVERIFY(r.login());
    r.send(RemoteCommandId::PointA);
    r.send(RemoteCommandId::PointB);
    r.send(RemoteCommandId::PointB);
    r.send(RemoteCommandId::UndoPointB);
    QTRY_COMPARE(c.m().pointsB, 1);
    QCOMPARE(c.m().pointsA, 1);
    QCOMPARE(BoardElements(c.window.get()).S2->text(), QStringLiteral("1"));
    r.send(RemoteCommandId::SwapServe);
    QTRY_COMPARE(c.m().server, Side::A);

    r.send(RemoteCommandId::NextGame); // not finished: nothing
    r.channel.send(99); // unknown ids: nothing
    r.channel.send(-1, "垃圾");
    r.send(RemoteCommandId::PauseA); // no handler before the first reset
    r.send(RemoteCommandId::UndoPointA);
    QTRY_COMPARE(c.m().pointsA, 0);
    QCOMPARE(c.m().game, 1);
    QVERIFY(!c.window->breaks().kind());
}

void TestRemoteLink::clientsThatDidNotLogInAreIgnored()
{
    Court c;
    c.action("Action_net")->trigger();
    Remote stranger(c.port);
    Remote wrongName(c.port);
    Remote good(c.port);
    QVERIFY(stranger.waitConnected() && wrongName.waitConnected() && good.waitConnected());
    QVERIFY(wrongName.login(Code, "hvt"));
    QVERIFY(good.login());
    for (int i = 0; i < 5; ++i) {
        stranger.send(RemoteCommandId::PointA);
        wrongName.send(RemoteCommandId::PointA);
    }
    good.send(RemoteCommandId::PointB);
    QTRY_COMPARE(c.m().pointsB, 1);
    QTest::qWait(50);
    QCOMPARE(c.m().pointsA, 0);
    QCOMPARE(stranger.received.size(), 2); // greeted all the same
}

void TestRemoteLink::theExpectedNameIsASetting()
{
    Court c;
    c.folder.writeIni("[SYSTEM]\nIP=127.0.0.001\nRemoteAppName=COURT2\nPairingCode=246810\n");
    c.action("Action_net")->trigger();
    Remote standard(c.port);
    Remote ours(c.port);
    QVERIFY(standard.login());
    QVERIFY(ours.login(Code, "COURT2"));
    standard.send(RemoteCommandId::PointA);
    ours.send(RemoteCommandId::PointB);
    QTRY_COMPARE(c.m().pointsB, 1);
    QTest::qWait(50);
    QCOMPARE(c.m().pointsA, 0);
}

// The board makes its code the first time the server starts, keeps it, and
// hands a code changed in the settings dialog to the running server.
void TestRemoteLink::pairingCodeIsMadeAndKept()
{
    Court c;
    c.folder.writeIni("[SYSTEM]\nIP=127.0.0.001\n");
    c.action("Action_net")->trigger();
    const QByteArray made = SettingsFile(c.folder.path()).readString("SYSTEM", "PairingCode", "");
    QCOMPARE(made.size(), PairingCodeLength);
    QVERIFY(QByteArrayView(made).toInt() >= 0);
    Remote wrong(c.port);
    QVERIFY(wrong.login(made == "000000" ? "000001" : "000000"));
    QTRY_COMPARE(wrong.refusals, QList<int>{int(LoginRefusal::WrongCode)});
    Remote right(c.port);
    QVERIFY(right.login(made));
    QTRY_COMPARE(right.refusals, QList<int>{0});

    c.platform.settingsDialog = [](SettingsFile& file) { file.writeString("SYSTEM", "PairingCode", "135791"); };
    c.window->openSettings();
    Remote oldCode(c.port);
    QVERIFY(oldCode.login(made));
    QTRY_COMPARE(oldCode.refusals, QList<int>{int(LoginRefusal::WrongCode)});
    Remote newCode(c.port);
    QVERIFY(newCode.login("135791"));
    QTRY_COMPARE(newCode.refusals, QList<int>{0});
    QVERIFY(right.channel.isConnected()); // a proven remote stays
}

// A server started with the board, in a file that refuses the new code: the
// board comes up all the same, says why, and stays off the network.
void TestRemoteLink::unwritableCodeAtStartIsReported()
{
    Court c;
    c.folder.writeIni("[SYSTEM]\nIP=127.0.0.001\nServerAtStart=1\n");
    QVERIFY(QFile::setPermissions(c.folder.path(), QFile::ReadOwner));
    c.window = std::make_unique<ScoreboardWindow>(c.platform, nullptr, c.port);
    QVERIFY(!c.server()->isListening());
    QCOMPARE(c.platform.errors.size(), 1);
    QVERIFY(!c.folder.ini().contains("PairingCode"));
}

void TestRemoteLink::stoppingWithAClientAsksFirst()
{
    Court c;
    c.action("Action_net")->trigger();
    Remote r(c.port);
    QVERIFY(r.login());
    QTRY_COMPARE(c.server()->provenClientCount(), 1);
    QSignalSpy gone(&r.channel, &MessageChannel::disconnected);

    c.platform.answerYes = false;
    c.window->show();
    c.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(c.window.get()));
    QTest::keyClick(c.window.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(c.platform.questions, QStringList{QStringLiteral("Confirm|当前有用户连接，确认停止吗？")});
    QVERIFY(c.server()->isListening());
    QVERIFY(c.netEntry()->isChecked());
    QCOMPARE(c.server()->clientCount(), 1);

    c.platform.answerYes = true;
    c.netEntry()->trigger();
    QVERIFY(!c.server()->isListening());
    QVERIFY(!c.netEntry()->isChecked());
    QCOMPARE(c.server()->clientCount(), 0);
    QVERIFY(gone.count() == 1 || gone.wait(3000));
}

// A connection that has not proved the code is nobody the operator would be
// cutting off: stopping asks nothing.
void TestRemoteLink::strangersAreNoUsers()
{
    Court c;
    c.action("Action_net")->trigger();
    Remote stranger(c.port);
    QTRY_COMPARE(c.server()->clientCount(), 1);
    c.action("Action_net")->trigger();
    QVERIFY(!c.server()->isListening());
    QVERIFY(c.platform.questions.isEmpty());
}

// The remote's window is drawn from these: each change reaches it, and the
// flags are the board's own verdicts.
void TestRemoteLink::provenRemotesAreToldTheMatch()
{
    Court c;
    c.folder.writeIni("[SYS]\nname1=张伟\nGame=1\nScore1=10\nScore2=9\n[SYSTEM]\nIP=127.0.0.001\nPairingCode=246810\n");
    c.window = std::make_unique<ScoreboardWindow>(c.platform, nullptr, c.port);
    c.action("Action_net")->trigger();
    Remote stranger(c.port);
    Remote r(c.port);
    QVERIFY(r.login());
    QTRY_COMPARE(r.states.size(), 1);
    BoardState s = r.states.last();
    QCOMPARE(s.nameA, QByteArray("张伟"));
    QCOMPARE(s.nameB, QByteArray("姓名2"));
    QCOMPARE(s.pointsA, 10);
    QCOMPARE(s.pointsB, 9);
    QVERIFY(s.canAddPoint && !s.canNextGame && !s.matchOver);
    QCOMPARE(s.breakKind, BoardState::Break::None);
    QCOMPARE(s.scheme, QByteArray(c.window->engine().scheme().name));

    // 11-9: the technical timeout, second by second, then ended from the remote.
    r.send(RemoteCommandId::PointA);
    QTRY_VERIFY(!r.states.isEmpty() && r.states.last().breakKind == BoardState::Break::TechnicalTimeout);
    s = r.states.last();
    QCOMPARE(s.pointsA, 11);
    QVERIFY(s.serveA);
    QCOMPARE(s.breakSecondsLeft, c.window->breaks().length(BreakKind::TechnicalTimeout));
    QVERIFY(!s.canAddPoint);
    c.window->breaks().tick();
    QTRY_COMPARE(r.states.last().breakSecondsLeft, s.breakSecondsLeft - 1);
    r.send(RemoteCommandId::EndBreak);
    QTRY_COMPARE(r.states.last().breakKind, BoardState::Break::None);
    QVERIFY(r.states.last().canAddPoint);
    QVERIFY(!c.window->breaks().isRunning());

    // Names changed in the dialog arrive at once.
    const qsizetype before = r.states.size();
    c.platform.settingsDialog = [](SettingsFile& file) { file.writeString("SYS", "name2", "李娜"); };
    c.window->openSettings();
    QTRY_COMPARE(r.states.size(), before + 1);
    QCOMPARE(r.states.last().nameB, QByteArray("李娜"));

    // At 21-9 the game is finished: no point counts, the next game would act.
    for (int i = 0; i < 10; ++i)
        r.send(RemoteCommandId::PointA);
    QTRY_COMPARE(r.states.last().pointsA, 21);
    QVERIFY(!r.states.last().canAddPoint);
    QVERIFY(r.states.last().canNextGame);
    QVERIFY(stranger.states.isEmpty());
}

void TestRemoteLink::failedStartSaysSoAndStaysStopped()
{
    Court c;
    QTcpServer squatter; // the port is taken on the configured address
    QVERIFY(squatter.listen(QHostAddress::LocalHost, c.port));
    c.action("Action_net")->trigger();
    QVERIFY(!c.server()->isListening());
    QVERIFY(!c.netEntry()->isChecked());
    QCOMPARE(c.platform.messages.size(), 1);
    QCOMPARE(c.platform.messages[0].title, QStringLiteral("提示"));
    QCOMPARE(c.platform.messages[0].text, QStringLiteral("不能启动服务器！请检查IP地址是否正确！"));
    squatter.close();
    c.action("Action_net")->trigger(); // the operator tries again
    QVERIFY(c.server()->isListening());
}

void TestRemoteLink::pauseMessagesEndABreakAfterTheFirstReset()
{
    Court c;
    c.platform.answerYes = true;
    c.window->contextMenu()->findChild<QAction*>(QStringLiteral("n_reset"))->trigger();
    c.action("Action_net")->trigger();
    Remote r(c.port);
    QVERIFY(r.login());
    for (const RemoteCommandId pause : {RemoteCommandId::PauseA, RemoteCommandId::PauseB}) {
        // 10-10, then a point to whoever reaches 11 first: the technical timeout.
        for (int i = 0; i < 10; ++i) {
            r.send(RemoteCommandId::PointA);
            r.send(RemoteCommandId::PointB);
        }
        r.send(RemoteCommandId::PointA);
        QTRY_VERIFY(c.breakShown());
        r.send(pause);
        QTRY_VERIFY(!c.breakShown());
        // Back to 0-0 for the next round.
        for (int i = 0; i < 11; ++i)
            r.send(RemoteCommandId::UndoPointA);
        for (int i = 0; i < 10; ++i)
            r.send(RemoteCommandId::UndoPointB);
        QTRY_COMPARE(c.m().pointsA + c.m().pointsB, 0);
    }
}

void TestRemoteLink::nextGameFromTwoRemotesClosesTheGameOnce()
{
    Court c;
    c.folder.writeIni("[SYS]\nGame=1\nScore1=21\nScore2=15\n[SYSTEM]\nIP=127.0.0.001\nPairingCode=246810\n");
    c.window = std::make_unique<ScoreboardWindow>(c.platform, nullptr, c.port);
    c.action("Action_net")->trigger();
    Remote first(c.port);
    Remote second(c.port);
    QVERIFY(first.login() && second.login());

    first.send(RemoteCommandId::NextGame);
    QTRY_COMPARE(c.m().game, 2);
    const Side server = c.m().server;
    // The serve swap behind it shows that the second next game has been seen.
    second.send(RemoteCommandId::NextGame);
    second.send(RemoteCommandId::SwapServe);
    QTRY_VERIFY(c.m().server != server);
    QCOMPARE(c.m().game, 2);
    QCOMPARE(c.m().gamesWonA, 1);
    QCOMPARE(c.m().gameScoreA[1], 21);
    QCOMPARE(c.m().gameScoreB[1], 15);
    QCOMPARE(c.m().gameScoreA[2], 0);
    QVERIFY(c.folder.ini().contains("Game=2"));
}

void TestRemoteLink::missingNameIsSentAsTheBoardsDefault()
{
    Court c;
    c.folder.writeIni("[SYS]\nname1=张伟\n[SYSTEM]\nIP=127.0.0.001\nPairingCode=246810\n");
    // Remotes hear the names the board shows, so the board takes the file first.
    c.window->openSettings();
    c.action("Action_net")->trigger();
    Remote r(c.port);
    QTRY_COMPARE(r.received.size(), 2);
    QCOMPARE(r.received[0].second, QByteArray("张伟"));
    QCOMPARE(r.received[1], qMakePair(wireId(ScoreboardNoticeId::NameB), QByteArray("姓名2")));
}

// A name typed into oru.ini by hand while the board runs reaches the board,
// the remotes and the web pages together: when the board applies its settings.
void TestRemoteLink::handEditedNamesReachNoViewerBeforeTheBoard()
{
    Court c;
    const auto person1 = [&] { return c.window->findChild<BoardLabel*>(QStringLiteral("Person1"))->text(); };
    QCOMPARE(person1(), QStringLiteral("张伟"));
    QByteArray edited = c.folder.ini();
    QVERIFY(edited.contains("name1=张伟"));
    edited.replace("name1=张伟", "name1=王芳");
    c.folder.writeIni(edited);
    c.window->run(BoardCommand::PointA);
    QCOMPARE(c.m().pointsA, 1);
    QCOMPARE(c.window->boardState().nameA, QByteArray("张伟"));
    QCOMPARE(person1(), QStringLiteral("张伟"));

    c.window->openSettings();
    QCOMPARE(c.window->boardState().nameA, QByteArray("王芳"));
    QCOMPARE(person1(), QStringLiteral("王芳"));
}

// The remote's buttons follow the players: each change of ends, and the reset
// that puts A back on the left, reaches every remote; one that connects while
// B is on the left hears it right after the names.
void TestRemoteLink::everyChangeOfEndsIsSentToEveryRemote()
{
    Court c;
    c.action("Action_net")->trigger();
    Remote first(c.port);
    Remote second(c.port);
    QTRY_COMPARE(first.received.size(), 2);
    QTRY_COMPARE(second.received.size(), 2);
    const auto notice = [](ScoreboardNoticeId id) { return qMakePair(wireId(id), QByteArray()); };

    c.action("Action_ChangeEnds")->trigger();
    QTRY_COMPARE(first.received.size(), 3);
    QCOMPARE(first.received.last(), notice(ScoreboardNoticeId::SideBLeft));
    Remote late(c.port);
    QTRY_COMPARE(late.received.size(), 3);
    QCOMPARE(late.received.last(), notice(ScoreboardNoticeId::SideBLeft));

    c.action("Action_ChangeEnds")->trigger();
    c.action("Action_ChangeEnds")->trigger();
    c.window->confirmResetAll();
    QTRY_COMPARE(second.received.size(), 6);
    QTRY_COMPARE(late.received.size(), 6);
    const QList<QPair<qint32, QByteArray>> sides{notice(ScoreboardNoticeId::SideBLeft),
        notice(ScoreboardNoticeId::SideALeft), notice(ScoreboardNoticeId::SideBLeft),
        notice(ScoreboardNoticeId::SideALeft)};
    QCOMPARE(second.received.mid(2), sides);
    QCOMPARE(late.received.mid(3), sides.mid(1));
    QCOMPARE(first.received, second.received);
}

// Guessers on many addresses fill the hall's allowance of wrong codes: the operator hears of
// it once, in a notice, and a device paired before logs in all the same,
// also after the board restarts on its file.
void TestRemoteLink::pairedDevicesOutliveGuessingAndRestarts()
{
    auto c = std::make_unique<Court>();
    c->action("Action_net")->trigger();
    const PairedDevice device = PairedDevice::pairWith(c->port);
    QCOMPARE(device.key.size(), DeviceKeySize);
    QVERIFY(c->folder.ini().contains("DeviceKeys=" + device.id.toHex() + ':' + device.key.toHex()));

    const int modalBefore = c->platform.modalCalls;
    for (int i = 0; i < LoginThrottle::WrongProofsPerMinute + 3; ++i) {
        Remote guesser(c->port, QHostAddress(quint32(0x7f000002 + i)));
        QVERIFY(guesser.login("000000"));
        QTRY_COMPARE(guesser.refusals.size(), 1);
    }
    QVERIFY(c->window->pairingGate()->throttle().hallLockedOut());
    QCOMPARE(c->platform.noticeTexts().filter(QStringLiteral("反复尝试配对码")).size(), 1);
    QCOMPARE(c->platform.modalCalls, modalBefore);
    QCOMPARE(device.logIn(c->port), 0);

    // Restarted on its own file: the device is still known.
    c->window.reset();
    c->window = std::make_unique<ScoreboardWindow>(c->platform, nullptr, c->port);
    c->action("Action_net")->trigger();
    QCOMPARE(device.logIn(c->port), 0);
}

// A new code in the settings dialog is how a lost phone is shut out: every
// device paired under the old code must show the new one.
void TestRemoteLink::newCodeShutsEveryDeviceOut()
{
    Court c;
    c.action("Action_net")->trigger();
    const PairedDevice device = PairedDevice::pairWith(c.port);
    QCOMPARE(device.logIn(c.port), 0);
    c.platform.settingsDialog = [](SettingsFile& settings) {
        settings.writeAll({{"SYSTEM", "PairingCode", "135790"}, {"SYSTEM", "DeviceKeys", ""}});
    };
    c.window->openSettings();
    QCOMPARE(device.logIn(c.port), int(LoginRefusal::UnknownDevice));
    QCOMPARE(c.window->pairingGate()->deviceKeys().count(), 0);
}

QTEST_MAIN(TestRemoteLink)
#include "tst_remotelink.moc"
