#include "protocol/boardstate.h"
#include "protocol/messagechannel.h"
#include "protocol/messageids.h"
#include "protocol/pairingproof.h"
#include "scoreboard/journal/journalreader.h"
#include "scoreboard/match/matchstore.h"
#include "scoreboard/match/playedmatch.h"
#include "scoreboard/settings/settingsfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The real scoreboard program, driven by a paired remote control over
// 127.0.0.1 and killed with SIGKILL at random instants, again and again. The
// board keeps the match in its journal (matches/*.jsonl) and rebuilds it at
// start-up, so after every kill:
//
// - the journal holds exactly the events of a prefix of the commands sent,
//   and that prefix reaches at least the last state the board acknowledged
//   (its last state notice before the kill): an acknowledged command is never
//   lost, and of the commands still in flight only a leading run survives;
// - the restarted board shows the state that prefix reaches, to the remote
//   that pairs next;
// - the journal only grew: it starts with every byte it held after the
//   kill before, and every line of it reads.
//
// The commands' effects are followed by a model built on the board's own
// PlayedMatch, a copy per run: the test checks what survives a kill, not the
// badminton rules, which have tests of their own.
namespace {

const int Kills = 200;
const quint16 BoardPort = 9000;
const char Code[] = "246810";

void pumpEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    while (clock.elapsed() < ms);
}

// What a remote sees of the match, the countdown's seconds left out (they
// tick on their own).
struct Shown {
    int game = 1;
    int pointsA = 0;
    int pointsB = 0;
    int gamesWonA = 0;
    int gamesWonB = 0;
    bool serveA = true;
    bool breakRunning = false;
    bool matchOver = false;
    bool canAddPoint = false;
    bool canNextGame = false;
    bool leftSideA = true;
    std::vector<std::pair<int, int>> finishedGames;

    bool operator==(const Shown& o) const
    {
        return game == o.game && pointsA == o.pointsA && pointsB == o.pointsB && gamesWonA == o.gamesWonA
            && gamesWonB == o.gamesWonB && serveA == o.serveA && breakRunning == o.breakRunning
            && matchOver == o.matchOver && canAddPoint == o.canAddPoint && canNextGame == o.canNextGame
            && leftSideA == o.leftSideA && finishedGames == o.finishedGames;
    }
    bool operator!=(const Shown& o) const { return !(*this == o); }

    static Shown of(const BoardState& s)
    {
        Shown v;
        v.game = s.game;
        v.pointsA = s.pointsA;
        v.pointsB = s.pointsB;
        v.gamesWonA = s.gamesWonA;
        v.gamesWonB = s.gamesWonB;
        v.serveA = s.serveA;
        v.breakRunning = s.breakKind != BoardState::Break::None;
        v.matchOver = s.matchOver;
        v.canAddPoint = s.canAddPoint;
        v.canNextGame = s.canNextGame;
        v.leftSideA = s.leftSideA;
        v.finishedGames = s.finishedGames;
        return v;
    }

    QString describe() const
    {
        QString s = QStringLiteral("game %1, %2-%3, serve %4, games won %5-%6%7%8, finished")
                        .arg(game)
                        .arg(pointsA)
                        .arg(pointsB)
                        .arg(serveA ? 'A' : 'B')
                        .arg(gamesWonA)
                        .arg(gamesWonB)
                        .arg(breakRunning ? QStringLiteral(", break") : QString())
                        .arg(matchOver ? QStringLiteral(", over") : QString());
        for (const auto& [a, b] : finishedGames)
            s += QStringLiteral(" %1-%2").arg(a).arg(b);
        return s;
    }
};

// The match as the board's rules make it from the commands a remote sends,
// with the match before each standing event, as undo needs.
class BoardModel {
public:
    BoardModel()
    {
        const CountingScheme& scheme = defaultCountingScheme();
        MatchEngine engine;
        engine.setScheme(scheme);
        engine.restore(MatchState{});
        engine.recountGamesWon();
        m_match = PlayedMatch(engine);
        m_match.setBreakLengths(scheme.breakBetweenGamesSeconds, scheme.inGameIntervalSeconds);
    }

    const PlayedMatch& match() const { return m_match; }

    // True when the board records an event for the command.
    bool run(RemoteCommandId command)
    {
        MatchEvent event;
        event.t = ++m_clock * 1000;
        auto side = [&](Side s) { event.fields.insert(QStringLiteral("side"), journalSide(s)); };
        switch (command) {
        case RemoteCommandId::PointA: event.type = EventType::Point; side(Side::A); break;
        case RemoteCommandId::PointB: event.type = EventType::Point; side(Side::B); break;
        case RemoteCommandId::UndoPointA: event.type = EventType::Minus; side(Side::A); break;
        case RemoteCommandId::UndoPointB: event.type = EventType::Minus; side(Side::B); break;
        case RemoteCommandId::SwapServe: event.type = EventType::Serve; break;
        case RemoteCommandId::NextGame: event.type = EventType::Game; break;
        case RemoteCommandId::EndBreak: event.type = EventType::BreakEnd; break;
        case RemoteCommandId::YellowCardA:
        case RemoteCommandId::YellowCardB:
            event.type = EventType::Card;
            side(command == RemoteCommandId::YellowCardA ? Side::A : Side::B);
            event.fields.insert(QStringLiteral("card"), QStringLiteral("yellow"));
            break;
        case RemoteCommandId::Undo:
            if (m_before.isEmpty())
                return false;
            m_match = m_before.takeLast();
            return true;
        default: return false; // never sent
        }
        PlayedMatch next = m_match;
        if (!next.apply(event))
            return false;
        m_before.append(m_match);
        m_match = next;
        return true;
    }

    Shown shown() const
    {
        const MatchState& m = m_match.state();
        Shown v;
        v.game = m.game;
        v.pointsA = m.pointsA;
        v.pointsB = m.pointsB;
        v.gamesWonA = m.gamesWonA;
        v.gamesWonB = m.gamesWonB;
        v.serveA = m.server == Side::A;
        v.breakRunning = m_match.runningBreak().has_value();
        v.matchOver = m_match.isOver();
        v.canAddPoint = m_match.canAddPoint();
        v.canNextGame = m_match.canCloseGame();
        v.leftSideA = m.leftSide == Side::A;
        for (int n = 1; n < m.game && n <= MatchState::SlotCount; ++n)
            v.finishedGames.push_back({m.gameScoreA[n], m.gameScoreB[n]});
        return v;
    }

private:
    PlayedMatch m_match;
    QList<PlayedMatch> m_before;
    qint64 m_clock = 0;
};

// One run of the board between two kills: the model it started from, the
// commands sent, and after each how many events the board records and what
// it shows.
struct Run {
    BoardModel start;
    QList<RemoteCommandId> commands;
    QList<int> recorded{0}; // [i]: events recorded by the first i commands
    QList<Shown> shown; // [i]: the match after the first i commands

    BoardModel modelAfter(qsizetype prefix) const
    {
        BoardModel model = start;
        for (qsizetype i = 0; i < prefix; ++i)
            model.run(commands[i]);
        return model;
    }
    QString commandList() const
    {
        QString s;
        for (const RemoteCommandId c : commands)
            s += QString::number(int(c)) + QLatin1Char(' ');
        return s;
    }
};

} // namespace

class TestKillRestart : public QObject {
    Q_OBJECT
private slots:
    void everyRestartShowsTheAcknowledgedMatchOrLater();

private:
    RemoteCommandId nextCommand(const BoardModel& model);
    QString journalPath() const;
    QByteArray readJournal() const;
    void startFreshMatch();
    bool startBoard(QProcess& board);
    void killNow(QProcess& board);

    QTemporaryDir m_dir;
    QRandomGenerator m_random{QRandomGenerator::global()->generate()};
};

RemoteCommandId TestKillRestart::nextCommand(const BoardModel& model)
{
    const PlayedMatch& m = model.match();
    if (m.runningBreak() && m_random.bounded(10) < 7)
        return RemoteCommandId::EndBreak;
    if (m.isOver() && m_random.bounded(3) == 0)
        return RemoteCommandId::Undo;
    if (m.canCloseGame() && m_random.bounded(4) != 0)
        return RemoteCommandId::NextGame;
    const int roll = int(m_random.bounded(100));
    if (roll < 38)
        return RemoteCommandId::PointA;
    if (roll < 76)
        return RemoteCommandId::PointB;
    if (roll < 80)
        return m_random.bounded(2) ? RemoteCommandId::UndoPointA : RemoteCommandId::UndoPointB;
    if (roll < 85)
        return RemoteCommandId::SwapServe;
    if (roll < 93)
        return RemoteCommandId::Undo;
    if (roll < 96)
        return m_random.bounded(2) ? RemoteCommandId::YellowCardA : RemoteCommandId::YellowCardB;
    if (roll < 98)
        return RemoteCommandId::EndBreak;
    return RemoteCommandId::NextGame;
}

// The newest journal by name, as the board names them by start time.
QString TestKillRestart::journalPath() const
{
    const QDir matches(m_dir.filePath(QStringLiteral("matches")));
    const QStringList files = matches.entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name);
    return files.isEmpty() ? QString() : matches.filePath(files.last());
}

QByteArray TestKillRestart::readJournal() const
{
    const QString path = journalPath();
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A won match is put aside while the board is down, and oru.ini given a
// fresh one, so the board starts the next match from 0-0.
void TestKillRestart::startFreshMatch()
{
    const QString path = journalPath();
    if (!path.isEmpty()) {
        QDir().mkpath(m_dir.filePath(QStringLiteral("played")));
        // A fast run can finish a match in the second the last one started,
        // so two may have the same name.
        QString target;
        for (int n = 1; target.isEmpty() || QFileInfo::exists(target); ++n)
            target = m_dir.filePath(QStringLiteral("played/%1 ").arg(n)) + QFileInfo(path).fileName();
        QVERIFY2(QFile::rename(path, target),
            qPrintable(QStringLiteral("cannot put %1 aside (%2); matches/ holds %3; played/ holds %4")
                           .arg(QFileInfo(path).fileName(),
                               QFileInfo::exists(target) ? QStringLiteral("a match of that name is there")
                                                         : QStringLiteral("rename refused"),
                               QDir(m_dir.filePath(QStringLiteral("matches"))).entryList(QDir::Files).join(u'|'),
                               QDir(m_dir.filePath(QStringLiteral("played"))).entryList(QDir::Files).join(u'|'))));
    }
    SettingsFile(m_dir.filePath(QStringLiteral("oru.ini")))
        .writeAll(MatchStore::matchEntries(MatchState{}, defaultCountingScheme().name));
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

void TestKillRestart::everyRestartShowsTheAcknowledgedMatchOrLater()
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
    startFreshMatch();

    QElapsedTimer clock;
    clock.start();
    int restarts = 0;
    int pairedKills = 0;
    int commandsSent = 0;
    int acknowledged = 0;
    int inFlightTotal = 0;
    int inFlightMost = 0;
    int inFlightSurvived = 0;
    int eventsSurvived = 0;
    int killsLosingFlight = 0;
    int matchesPlayed = 0;
    int undosSent = 0;
    QList<int> startTimes; // ms from start to the rebuilt match on the remote
    QString perKill; // in flight at the kill : of them in the journal
    BoardModel model;
    qsizetype journalEvents = 0; // in the journal of the match in play, before this run
    QByteArray journalBefore; // its bytes then
    for (int kill = 0; kill < Kills; ++kill) {
        if (model.match().isOver()) {
            startFreshMatch();
            model = BoardModel();
            journalEvents = 0;
            journalBefore.clear();
            ++matchesPlayed;
        }
        Run run{model, {}, {0}, {model.shown()}};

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
        connect(&remote, &MessageChannel::disconnected, this, [&] { loggedIn = false; });
        QByteArray challenge;
        connect(&remote, &MessageChannel::challengeReceived, this, [&](const QByteArray& c) { challenge = c; });
        // The board's state notices: the first one after start-up is the
        // match it rebuilt; each later one acknowledges the commands it had
        // applied when it sent it.
        bool restartChecked = false;
        qint64 firstStateAfter = 0;
        QString fault;
        qsizetype acked = 0; // commands the board acknowledged, at least
        connect(&remote, &MessageChannel::messageReceived, this, [&](qint32 id, const QByteArray& text) {
            if (id != wireId(ScoreboardNoticeId::State) || !fault.isEmpty())
                return;
            const Shown now = Shown::of(decodeBoardState(text));
            if (!restartChecked) {
                restartChecked = true;
                firstStateAfter = sinceStart.elapsed();
                if (now != run.shown.first())
                    fault = QStringLiteral("the restarted board shows %1, the journal's match is %2")
                                .arg(now.describe(), run.shown.first().describe());
                return;
            }
            // The earliest state at or after the last acknowledged one: a
            // notice may stand for several commands that look alike.
            for (qsizetype i = acked; i < run.shown.size(); ++i) {
                if (run.shown[i] == now) {
                    acked = i;
                    return;
                }
            }
            fault = QStringLiteral("the board showed %1, which no prefix of the commands from %2 reaches")
                        .arg(now.describe())
                        .arg(acked);
        });
        bool loginSent = false;
        qint64 streamDeadline = -1;
        while (true) {
            if (killEarly && sinceStart.elapsed() >= earlyDeadline)
                break;
            if (!fault.isEmpty())
                break;
            if (sinceStart.elapsed() > 10000)
                QFAIL(qPrintable(QStringLiteral("run %1: the board did not let the remote in within 10 s, or sent "
                                                "it no state; its match: %2 (socket state %3)")
                                     .arg(kill)
                                     .arg(run.shown.first().describe())
                                     .arg(int(remote.socket()->state()))));
            if (!loggedIn || !restartChecked) {
                if (remote.socket()->state() == QAbstractSocket::UnconnectedState) {
                    loginSent = false; // a dropped connection logs in afresh
                    loggedIn = false;
                    challenge.clear();
                    remote.socket()->connectToHost(QHostAddress::LocalHost, BoardPort);
                }
                pumpEventsFor(2);
                if (remote.isConnected() && !loginSent && !challenge.isEmpty())
                    loginSent = remote.sendLogin(pairingProof(Code, challenge, RemoteAppName), RemoteAppName);
                continue;
            }
            if (streamDeadline < 0)
                streamDeadline = sinceStart.elapsed() + m_random.bounded(120);
            if (sinceStart.elapsed() >= streamDeadline)
                break;
            const RemoteCommandId command = nextCommand(model);
            // A command the socket did not take never reached the board.
            if (!remote.send(wireId(command)))
                continue;
            remote.socket()->flush();
            const bool recorded = model.run(command);
            run.commands.append(command);
            run.recorded.append(run.recorded.last() + (recorded ? 1 : 0));
            run.shown.append(model.shown());
            ++commandsSent;
            if (command == RemoteCommandId::Undo)
                ++undosSent;
            // Half the time the remote waits a little for the board's answer,
            // as an umpire does between rallies, so kills find commands both
            // acknowledged and in flight; a command that changes nothing a
            // remote sees gets no answer, hence the bound.
            if (m_random.bounded(2)) {
                QElapsedTimer wait;
                wait.start();
                const qsizetype before = acked;
                while (acked == before && run.shown.last() != run.shown[acked] && wait.elapsed() < 40
                    && fault.isEmpty())
                    pumpEventsFor(1);
            } else {
                pumpEventsFor(int(m_random.bounded(4)));
            }
        }
        // Notices already in the socket were sent before the kill.
        pumpEventsFor(1);
        if (loggedIn)
            ++pairedKills;
        if (restartChecked)
            startTimes.append(int(firstStateAfter));
        killNow(board);
        // Notices still in the socket were sent before the kill.
        pumpEventsFor(5);
        QVERIFY2(fault.isEmpty(),
            qPrintable(QStringLiteral("run %1: %2; sent %3").arg(kill).arg(fault, run.commandList())));

        // What the board had made durable when it died.
        const QByteArray journal = readJournal();
        // A journal only grows: what a kill found is still there after the next.
        QVERIFY2(journal.startsWith(journalBefore),
            qPrintable(QStringLiteral("after kill %1 the journal no longer starts with what it held before it (%2 "
                                      "bytes, now %3)")
                           .arg(kill)
                           .arg(journalBefore.size())
                           .arg(journal.size())));
        journalBefore = journal;
        const JournalReading reading = JournalReading::read(journal);
        QVERIFY2(reading.skipped() == 0,
            qPrintable(QStringLiteral("after kill %1 the journal has lines the board cannot read: %2")
                           .arg(kill)
                           .arg(reading.skippedText())));
        const qsizetype added = reading.events.size() - journalEvents;
        const qsizetype sent = run.commands.size();
        qsizetype kept = -1; // the longest prefix of the commands the journal holds
        for (qsizetype p = sent; p >= 0; --p) {
            if (run.recorded[p] == added) {
                kept = p;
                break;
            }
        }
        QVERIFY2(kept >= 0 && run.recorded[acked] <= added,
            qPrintable(QStringLiteral("after kill %1 the journal holds %2 new events; the %3 commands sent record %4, "
                                      "the %5 acknowledged %6; sent %7")
                           .arg(kill)
                           .arg(added)
                           .arg(sent)
                           .arg(run.recorded.last())
                           .arg(acked)
                           .arg(run.recorded[acked])
                           .arg(run.commandList())));
        model = run.modelAfter(kept);
        // The journal's own score, as a reader without the rules sees it: the
        // last standing line with a score (a break's end carries none and
        // changes none).
        const QList<MatchEvent> standing = effectiveEvents(reading.events);
        for (qsizetype i = standing.size() - 1; i >= 0; --i) {
            const MatchEvent& e = standing[i];
            if (!e.has("a"))
                continue;
            const MatchState& m = model.match().state();
            QVERIFY2(e.number("game") == m.game && e.number("a") == m.pointsA && e.number("b") == m.pointsB
                    && e.text("server") == journalSide(m.server),
                qPrintable(QStringLiteral("after kill %1 the journal's last score is game %2, %3-%4, serve %5; the "
                                          "commands it holds reach %6")
                               .arg(kill)
                               .arg(e.number("game"))
                               .arg(e.number("a"))
                               .arg(e.number("b"))
                               .arg(e.text("server"), model.shown().describe())));
            break;
        }
        journalEvents = reading.events.size();

        const qsizetype inFlight = sent - acked;
        acknowledged += int(acked);
        inFlightTotal += int(inFlight);
        inFlightMost = qMax(inFlightMost, int(inFlight));
        inFlightSurvived += int(kept - acked);
        eventsSurvived += run.recorded[kept] - run.recorded[acked];
        if (kept < sent && run.recorded[sent] > run.recorded[kept])
            ++killsLosingFlight;
        perKill += QStringLiteral(" %1:%2").arg(inFlight).arg(kept - acked);
    }
    std::sort(startTimes.begin(), startTimes.end());
    qInfo("commands in flight at each kill : of them in the journal after it —%s", qPrintable(perKill));
    qInfo("%d kills, %d restarts, %d kills with the remote paired, %d commands sent (%d undos), %d acknowledged; "
          "in flight at the kills: %d in all, at most %d at once; %d of them survived (%d events), a leading run "
          "of each kill's; %d kills lost some; %d matches finished; every restart showed the acknowledged match or "
          "a later one; start-up to the rebuilt match on the remote: median %d ms, most %d ms; %.1f s",
        Kills, restarts, pairedKills, commandsSent, undosSent, acknowledged, inFlightTotal, inFlightMost,
        inFlightSurvived, eventsSurvived, killsLosingFlight, matchesPlayed,
        startTimes.isEmpty() ? 0 : startTimes[startTimes.size() / 2], startTimes.isEmpty() ? 0 : startTimes.last(),
        clock.elapsed() / 1000.0);
}

QTEST_GUILESS_MAIN(TestKillRestart)
#include "tst_killrestart.moc"
