#include "protocol/messagechannel.h"
#include "protocol/messageids.h"
#include "protocol/pairingproof.h"
#include "scoreboard/match/matchengine.h"
#include "scoreboard/match/matchstore.h"
#include "scoreboard/settings/settingsfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The real scoreboard program, driven by a remote control over 127.0.0.1 and
// killed with SIGKILL at random instants, again and again. After every kill
// the file must hold a match the board had shown before it: the one it
// started with or one reached by a prefix of the commands sent since, never
// an older one and never a file missing a key.
namespace {

const int Kills = 200;
const quint16 BoardPort = 9000;

void pumpEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    while (clock.elapsed() < ms);
}

bool sameMatch(const MatchState& a, const MatchState& b)
{
    return a.game == b.game && a.pointsA == b.pointsA && a.pointsB == b.pointsB && a.gameScoreA == b.gameScoreA
        && a.gameScoreB == b.gameScoreB && a.server == b.server;
}

QString describe(const MatchState& m)
{
    QString s = QStringLiteral("game %1, %2-%3, serve %4, games")
                    .arg(m.game)
                    .arg(m.pointsA)
                    .arg(m.pointsB)
                    .arg(m.server == Side::A ? 'A' : 'B');
    for (int n = 1; n <= MatchState::SlotCount; ++n)
        s += QStringLiteral(" %1-%2").arg(m.gameScoreA[n]).arg(m.gameScoreB[n]);
    return s;
}

// The board's rules for the commands a remote can send, as the board applies
// them: a break started by a point or a closed game refuses points until the
// program ends, since no remote command may end it before a reset all.
class BoardModel {
public:
    explicit BoardModel(const MatchState& start)
    {
        m_engine.restore(start);
        m_engine.recountGamesWon();
    }

    const MatchState& state() const { return m_engine.state(); }
    bool gameOver() const { return m_engine.isGameOrMatchOver(); }
    bool matchWon() const { return m_engine.matchWon(); }

    void run(RemoteCommandId command)
    {
        switch (command) {
        case RemoteCommandId::PointA: point(Side::A); break;
        case RemoteCommandId::PointB: point(Side::B); break;
        case RemoteCommandId::UndoPointA: m_engine.takePoint(Side::A); break;
        case RemoteCommandId::UndoPointB: m_engine.takePoint(Side::B); break;
        case RemoteCommandId::SwapServe: m_engine.switchServe(); break;
        case RemoteCommandId::NextGame: nextGame(); break;
        case RemoteCommandId::PauseA:
        case RemoteCommandId::PauseB: break;
        case RemoteCommandId::EndBreak: m_breakRunning = false; break;
        }
    }

private:
    void point(Side side)
    {
        if (m_engine.addPoint(side, m_breakRunning) == PointOutcome::TechTimeoutDue)
            m_breakRunning = true;
    }

    void nextGame()
    {
        if (!m_engine.closeGame())
            return;
        m_engine.recountGamesWon();
        if (!m_engine.matchWon())
            m_breakRunning = true;
    }

    MatchEngine m_engine;
    bool m_breakRunning = false;
};

} // namespace

class TestKillRestart : public QObject {
    Q_OBJECT
private slots:
    void everyRestartShowsAMatchTheBoardShowed();

private:
    RemoteCommandId nextCommand(const BoardModel& model);
    std::optional<MatchState> storedMatch(QString* fault) const;
    bool startBoard(QProcess& board);
    void killNow(QProcess& board);

    QTemporaryDir m_dir;
    QRandomGenerator m_random{QRandomGenerator::global()->generate()};
};

RemoteCommandId TestKillRestart::nextCommand(const BoardModel& model)
{
    if (model.gameOver() && m_random.bounded(4) != 0)
        return RemoteCommandId::NextGame;
    const int roll = int(m_random.bounded(100));
    if (roll < 44)
        return RemoteCommandId::PointA;
    if (roll < 88)
        return RemoteCommandId::PointB;
    if (roll < 92)
        return m_random.bounded(2) ? RemoteCommandId::UndoPointA : RemoteCommandId::UndoPointB;
    if (roll < 97)
        return RemoteCommandId::SwapServe;
    return RemoteCommandId::NextGame;
}

// Nothing is taken for granted: a missing key reads as an impossible value.
std::optional<MatchState> TestKillRestart::storedMatch(QString* fault) const
{
    const SettingsFile file(m_dir.filePath(QStringLiteral("oru.ini")));
    for (const SettingsEntry& entry : MatchStore::matchEntries(MatchState{}, defaultCountingScheme().name)) {
        if (file.readString(entry.section, entry.key, "missing") == "missing") {
            *fault = QStringLiteral("key %1 missing").arg(QString::fromLatin1(entry.key));
            return std::nullopt;
        }
    }
    MatchState m;
    m.game = MatchStore::readGame(file);
    MatchStore::load(file, m);
    const std::optional<Side> server = MatchStore::readServingSide(file);
    if (!server) {
        *fault = QStringLiteral("no serving side");
        return std::nullopt;
    }
    m.server = *server;
    return m;
}

bool TestKillRestart::startBoard(QProcess& board)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
        QStringLiteral("offscreen:configfile=") + m_dir.filePath(QStringLiteral("screen.json")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    board.setProcessEnvironment(env);
    board.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    board.start(m_dir.filePath(QStringLiteral("qsoru")), {});
    return board.waitForStarted(5000);
}

void TestKillRestart::killNow(QProcess& board)
{
    ::kill(pid_t(board.processId()), SIGKILL);
    board.waitForFinished(5000);
}

void TestKillRestart::everyRestartShowsAMatchTheBoardShowed()
{
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, BoardPort))
            QSKIP("port 9000 on 127.0.0.1 is taken; the board listens on no other");
    }
    QVERIFY(QFile::copy(QStringLiteral(QSORU_PATH), m_dir.filePath(QStringLiteral("qsoru"))));
    {
        QFile screen(m_dir.filePath(QStringLiteral("screen.json")));
        QVERIFY(screen.open(QIODevice::WriteOnly));
        screen.write(R"({"screens":[{"width":1366,"height":768}]})");
    }
    const QString iniPath = m_dir.filePath(QStringLiteral("oru.ini"));
    {
        QFile ini(iniPath);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // 127.0.0.1 itself may be taken for this machine's own address, which
        // means all of them; written with a leading zero it is loopback alone.
        ini.write("[SYSTEM]\nSaveEveryPoint=1\nServerAtStart=1\nIP=127.0.0.001\nPairingCode=246810\n");
    }
    SettingsFile(iniPath).writeAll(MatchStore::matchEntries(MatchState{}, defaultCountingScheme().name));

    QElapsedTimer clock;
    clock.start();
    int restarts = 0;
    int connectedKills = 0;
    int commandsSent = 0;
    int movedOn = 0;
    int gamesClosed = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        QString fault;
        const std::optional<MatchState> start = storedMatch(&fault);
        QVERIFY2(start, qPrintable(QStringLiteral("before run %1: %2").arg(kill).arg(fault)));
        BoardModel model(*start);
        if (model.matchWon()) { // a fresh match while the board is down
            SettingsFile(iniPath).writeAll(MatchStore::matchEntries(MatchState{}, defaultCountingScheme().name));
            model = BoardModel(MatchState{});
        }
        QList<MatchState> shown{model.state()};
        QString sent; // the commands of this run, for a failure's message

        QProcess board;
        QVERIFY(startBoard(board));
        ++restarts;
        // Some kills fall during start-up, most while commands stream in.
        const bool killEarly = m_random.bounded(10) == 0;
        QElapsedTimer sinceStart;
        sinceStart.start();
        const qint64 earlyDeadline = m_random.bounded(400);
        MessageChannel remote;
        bool loggedIn = false;
        connect(&remote, &MessageChannel::loginAnswered, this, [&](bool ok) { loggedIn = ok; });
        QByteArray challenge;
        connect(&remote, &MessageChannel::challengeReceived, this, [&](const QByteArray& c) { challenge = c; });
        bool loginSent = false;
        qint64 streamDeadline = -1;
        while (true) {
            if (killEarly && sinceStart.elapsed() >= earlyDeadline)
                break;
            if (sinceStart.elapsed() > 10000)
                QFAIL(qPrintable(QStringLiteral("run %1: the board did not let the remote in within 10 s; it started "
                                                "from %2 (socket state %3)")
                                     .arg(kill)
                                     .arg(describe(shown.first()))
                                     .arg(int(remote.socket()->state()))));
            if (!loggedIn) {
                if (remote.socket()->state() == QAbstractSocket::UnconnectedState) {
                    loginSent = false; // a dropped connection logs in afresh
                    challenge.clear();
                    remote.socket()->connectToHost(QHostAddress::LocalHost, BoardPort);
                }
                pumpEventsFor(2);
                if (remote.isConnected() && !loginSent && !challenge.isEmpty())
                    loginSent = remote.sendLogin(pairingProof("246810", challenge, RemoteAppName), RemoteAppName);
                continue;
            }
            if (streamDeadline < 0)
                streamDeadline = sinceStart.elapsed() + m_random.bounded(120);
            if (sinceStart.elapsed() >= streamDeadline)
                break;
            const RemoteCommandId command = nextCommand(model);
            remote.send(wireId(command));
            remote.socket()->flush();
            model.run(command);
            shown.append(model.state());
            sent += QString::number(int(command)) + QLatin1Char(' ');
            ++commandsSent;
            pumpEventsFor(int(m_random.bounded(4)));
        }
        if (loggedIn)
            ++connectedKills;
        killNow(board);

        const std::optional<MatchState> after = storedMatch(&fault);
        QVERIFY2(after, qPrintable(QStringLiteral("after kill %1: %2").arg(kill).arg(fault)));
        const bool known
            = std::any_of(shown.begin(), shown.end(), [&](const MatchState& m) { return sameMatch(m, *after); });
        QVERIFY2(known,
            qPrintable(QStringLiteral("after kill %1 the file holds %2, never shown; started from %3, last shown %4; "
                                      "sent %5")
                           .arg(kill)
                           .arg(describe(*after), describe(shown.first()), describe(shown.last()), sent)));
        if (!sameMatch(*after, shown.first()))
            ++movedOn;
        if (after->game > shown.first().game)
            ++gamesClosed;
    }
    qInfo("%d kills, %d restarts, %d kills with the remote logged in, %d commands sent; %d restarts found "
          "the match moved on, %d a game closed since the last start; every stored match was one the "
          "board had shown; %.1f s",
        Kills, restarts, connectedKills, commandsSent, movedOn, gamesClosed, clock.elapsed() / 1000.0);
}

QTEST_GUILESS_MAIN(TestKillRestart)
#include "tst_killrestart.moc"
