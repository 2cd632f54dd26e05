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

QTEST_MAIN(TestWebBrowser)
#include "tst_webbrowser.moc"
