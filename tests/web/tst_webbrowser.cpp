// The board's pages in a real browser: the real board window hosts the web
// server, and browser_check.py drives headless Chromium against it, telling
// us what it did on its stdout so we can look at the board's own label.
#include <QAction>
#include <QProcess>
#include <QTcpServer>
#include <QtTest>

#include "scoreboard/display/boardlabel.h"
#include "scoreboard/pairing/pairinggate.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "scoreboard/web/webserver.h"
#include "tests/support/boardelements.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/programfolder.h"

namespace {

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestWebBrowser : public QObject {
    Q_OBJECT

private slots:
    void phoneScoresByCodeThenDeviceKeySpectatorSeesWrongCodeRefused();
    void doublesMarksTheServerReceiverAndCourt();
};

void TestWebBrowser::phoneScoresByCodeThenDeviceKeySpectatorSeesWrongCodeRefused()
{
    const quint16 webPort = freePort();
    TestProgramFolder folder;
    // Doubles pairs and long Chinese teams: names the live page must show whole.
    folder.writeIni("[SYS]\nname1=CHEN Qingchen / JIA Yifan\nname2=郑思维 / 黄雅琼\nTerm1=马来西亚国家羽毛球队\n"
                    "Term2=印度尼西亚国家羽毛球队\n[SYSTEM]\nIP=127.0.0.001\nPairingCode=246810\nWebPort="
        + QByteArray::number(webPort) + "\n");
    FakePlatform platform(QSize(1366, 768), folder.dir.path());
    ScoreboardWindow window(platform, nullptr, freePort());
    window.show();
    BoardElements board(&window);
    window.action(BoardCommand::RemoteServer)->trigger();
    QVERIFY(window.webServer()->isListening());

    QProcess browser;
    browser.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral(BROWSER_CHECK), QString::number(webPort), QStringLiteral("246810")};
    const QByteArray shots = qgetenv("SHUTTLEMARK_SHOTS");
    if (!shots.isEmpty())
        arguments << QString::fromLocal8Bit(shots);
    browser.start(QStringLiteral(DEBIAN_PYTHON), arguments);
    QVERIFY(browser.waitForStarted(5000));

    QStringList said;
    const auto saw = [&](const QString& prefix) {
        while (browser.canReadLine())
            said << QString::fromUtf8(browser.readLine()).trimmed();
        return std::any_of(said.cbegin(), said.cend(), [&](const QString& line) { return line.startsWith(prefix); });
    };
    QVERIFY2(QTest::qWaitFor(
                 [&] { return saw(QStringLiteral("TAPPED")) || browser.state() == QProcess::NotRunning; }, 60000),
        qPrintable(said.join('\n')));
    QVERIFY2(saw(QStringLiteral("TAPPED")), qPrintable(said.join('\n')));
    // The phone's tap is on the board itself, not only on the phone.
    QCOMPARE(board.S1->text(), QStringLiteral("1"));

    QTest::keyClick(&window, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(board.S2->text(), QStringLiteral("1"));
    browser.write("KEYED\n");

    QVERIFY2(
        QTest::qWaitFor([&] { return saw(QStringLiteral("DONE")) || browser.state() == QProcess::NotRunning; }, 60000),
        qPrintable(said.join('\n')));
    // A script that failed has already ended: its lines say why, below.
    QVERIFY(browser.state() == QProcess::NotRunning || browser.waitForFinished(20000));
    saw(QString());
    QVERIFY2(browser.exitCode() == 0, qPrintable(said.join('\n')));
    for (const char* step :
        {"LIVE", "HMAC-OK", "DEVICE-PAIRED", "BUTTONS-FOLLOW", "LIVE-FITS", "UNDONE", "CARDED", "ENDED",
            "UNKNOWN-DROPPED", "WRONG-REFUSED", "DONE"})
        QVERIFY2(saw(QString::fromLatin1(step)), qPrintable(said.join('\n')));
    // The paired phone took A to 21 through a technical timeout it ended
    // itself, and B retired with the score standing; the page refused to
    // score with a wrong code.
    QCOMPARE(board.S1->text(), QStringLiteral("21"));
    QCOMPARE(board.S2->text(), QStringLiteral("1"));
    const BoardState ended = window.boardState();
    QCOMPARE(ended.yellowCardsA, 1);
    QCOMPARE(ended.ending, BoardState::Ending::Retired);
    QCOMPARE(ended.endedBy, BoardState::Party::B);
    QCOMPARE(ended.winner, BoardState::Party::A);
    QVERIFY(!ended.suspended);
    // Only the code login made a device: the reloaded page logged in with it.
    QCOMPARE(window.pairingGate()->deviceKeys().count(), 1);
    qInfo().noquote() << said.join(QStringLiteral(" | "));
}

namespace {

QString spelled(const BoardState::Player& player)
{
    return QStringLiteral("%1:%2").arg(player.sideA ? QLatin1Char('A') : QLatin1Char('B')).arg(player.index);
}

} // namespace

// A doubles match under way: the pages mark the very players the board's
// rules put on serve and on receive, and the phone's swap reaches the board.
void TestWebBrowser::doublesMarksTheServerReceiverAndCourt()
{
    const quint16 webPort = freePort();
    TestProgramFolder folder;
    folder.writeIni("[SYS]\nDoubles=1\nname1=CHEN Qingchen\nname1b=JIA Yifan\nname2=郑思维\nname2b=黄雅琼\n"
                    "Term1=中国国家羽毛球队\nTerm2=广东队\n[SYSTEM]\nIP=127.0.0.001\nPairingCode=246810\nWebPort="
        + QByteArray::number(webPort) + "\n");
    FakePlatform platform(QSize(1366, 768), folder.dir.path());
    ScoreboardWindow window(platform, nullptr, freePort());
    window.show();
    window.action(BoardCommand::RemoteServer)->trigger();
    QVERIFY(window.webServer()->isListening());
    // 2–3 with B on serve: an odd score, so B serves from the left court.
    for (const BoardCommand point :
        {BoardCommand::PointA, BoardCommand::PointB, BoardCommand::PointA, BoardCommand::PointB, BoardCommand::PointB})
        window.action(point)->trigger();
    const BoardState before = window.boardState();
    QVERIFY(before.doubles);
    QCOMPARE(before.playersA, (QByteArrayList{"CHEN Qingchen", "JIA Yifan"}));
    QCOMPARE(before.playersB, (QByteArrayList{"郑思维", "黄雅琼"}));
    QCOMPARE(before.pointsB, 3);
    QVERIFY(!before.server.sideA);
    QVERIFY(before.receiver.sideA);
    QVERIFY(!before.serveFromRight);
    QVERIFY(before.leftSideA);

    QProcess browser;
    browser.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    browser.start(QStringLiteral(DEBIAN_PYTHON),
        {QStringLiteral(BROWSER_CHECK), QString::number(webPort), QStringLiteral("246810"),
            QString::fromLocal8Bit(qgetenv("SHUTTLEMARK_SHOTS")), QStringLiteral("doubles"), spelled(before.server),
            spelled(before.receiver), before.serveFromRight ? QStringLiteral("right") : QStringLiteral("left")});
    QVERIFY(browser.waitForStarted(5000));
    // The board serves the pages from this thread's event loop: wait in it.
    QVERIFY(QTest::qWaitFor([&] { return browser.state() == QProcess::NotRunning; }, 120000));
    const QString said = QString::fromUtf8(browser.readAllStandardOutput());
    QVERIFY2(browser.exitCode() == 0, qPrintable(said));
    for (const char* step : {"DOUBLES-MARKED", "DOUBLES-FITS", "SWAPPED", "OVERLAY-MARKED", "DONE"})
        QVERIFY2(said.contains(QLatin1String(step)), qPrintable(said));

    // The phone's 发球方换位 moved B's serve to the partner, court and
    // receiver as they were, and the pages showed what the board then said.
    const BoardState after = window.boardState();
    QCOMPARE(spelled(after.server), spelled({false, 1 - before.server.index}));
    QVERIFY(said.contains(QStringLiteral("SWAPPED ") + spelled(after.server)));
    QCOMPARE(spelled(after.receiver), spelled(before.receiver));
    QCOMPARE(after.serveFromRight, before.serveFromRight);
    QCOMPARE(after.pointsB, 3);
    qInfo().noquote() << said.simplified();
}

QTEST_MAIN(TestWebBrowser)
#include "tst_webbrowser.moc"
