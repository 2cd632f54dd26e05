#include "tools/remote_bench/remotebench.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTimer>
#include <QWindow>

#include "os/durablefile.h"
#include "protocol/messageids.h"
#include "scoreboard/display/boardlabel.h"
#include "scoreboard/match/matchstore.h"
#include "scoreboard/remote_server/remoteserver.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "tools/remote_bench/benchclient.h"
#include "tools/remote_bench/benchplatform.h"

namespace {

// The default address means every interface, and this machine's name may
// resolve to 127.0.0.1 itself. With a leading zero the address is loopback
// all the same but never the default's text: the board listens there alone.
const QByteArray SettingsText = "[SYSTEM]\nIP=127.0.0.001\nPairingCode=246810\n";
const QByteArray SaveEveryPointText = "SaveEveryPoint=1\n";

constexpr int RoundTimeoutMs = 2000;
constexpr int BurstQuietMs = 3000;
// Saves run back to back for at most this long before the event loop turns:
// well inside the link's one-second heartbeat and four-second deadline.
constexpr qint64 SaveSliceNs = 100'000'000;

qint32 commandFor(int n)
{
    return wireId(n % 2 == 0 ? RemoteCommandId::PointA : RemoteCommandId::UndoPointA);
}

QString pointsAfter(int n)
{
    return n % 2 == 0 ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

RemoteBench::RemoteBench(QObject* parent)
    : QObject(parent)
{
}

RemoteBench::~RemoteBench()
{
    if (m_client) {
        QMetaObject::invokeMethod(m_client, &BenchClient::close, Qt::BlockingQueuedConnection);
        m_client->deleteLater();
    }
    m_clientThread.quit();
    m_clientThread.wait();
}

bool RemoteBench::start(bool saveEveryPoint, QString* error)
{
    QFile settings(m_folder.filePath(QStringLiteral("oru.ini")));
    const QByteArray text = SettingsText + (saveEveryPoint ? SaveEveryPointText : QByteArray());
    if (!m_folder.isValid() || !settings.open(QIODevice::WriteOnly) || settings.write(text) < 0) {
        *error = QStringLiteral("cannot write the board's settings file");
        return false;
    }
    settings.close();
    m_platform = std::make_unique<BenchPlatform>(m_folder.path());
    m_window = std::make_unique<ScoreboardWindow>(*m_platform, nullptr, 0);
    m_window->show();
    if (!waitUntil(
            5000, [this] { return m_window->windowHandle() && m_window->windowHandle()->isExposed(); }, 10)) {
        *error = QStringLiteral("the board never showed");
        return false;
    }
    m_lastText = shownPoints();
    if (m_lastText != QStringLiteral("0")) {
        *error = QStringLiteral("the board does not start at 0 points");
        return false;
    }
    return startServer(error) && startClient(error);
}

bool RemoteBench::startServer(QString* error)
{
    m_window->findChild<QAction*>(QStringLiteral("Action_net"))->trigger();
    const auto* listener = m_window->remoteServer()->findChild<QTcpServer*>();
    if (!listener || !listener->isListening() || listener->serverAddress() != QHostAddress(QHostAddress::LocalHost)) {
        *error = QStringLiteral("the board's server is not listening on 127.0.0.1 alone");
        return false;
    }
    // Qt calls a signal's receivers in the order they were connected: this one
    // runs right after the window has executed the command.
    connect(m_window->remoteServer(), &RemoteServer::messageReceived, this, &RemoteBench::afterCommand);
    m_window->findChild<QWidget*>(QStringLiteral("S1"))->installEventFilter(this);
    return true;
}

bool RemoteBench::startClient(QString* error)
{
    m_client = new BenchClient;
    m_client->moveToThread(&m_clientThread);
    m_clientThread.setObjectName(QStringLiteral("remote client"));
    m_clientThread.start();
    int answer = -1;
    connect(m_client, &BenchClient::ready, this, [&answer](bool loggedIn) {
        if (answer < 0)
            answer = loggedIn ? 1 : 0;
    });
    const quint16 at = port();
    QMetaObject::invokeMethod(m_client, [client = m_client, at] { client->open(at); });
    waitUntil(
        5000, [&answer] { return answer >= 0; }, 10);
    m_client->disconnect(this);
    if (answer != 1) {
        *error = QStringLiteral("the client could not log in");
        return false;
    }
    connect(m_client, &BenchClient::dropped, this, &RemoteBench::noteDropped);
    return true;
}

void RemoteBench::beginStage(const QString& name, int steps)
{
    m_previousStage = m_stage;
    m_previousSteps = m_steps;
    m_previousStepsDone = m_step;
    m_previousStartedAt = m_stageStartedAt;
    m_stage = name;
    m_step = 0;
    m_steps = steps;
    m_stageStartedAt = steadyNanoseconds();
}

// A dropped link loses every command after it; the bench says so once,
// rather than counting them lost one by one.
void RemoteBench::noteDropped(qint64 at, const QString& how)
{
    if (!m_dropped.isEmpty())
        return;
    // The news crosses threads and waits for this loop to turn: it may arrive
    // only once the next stage has begun.
    const bool earlier = at < m_stageStartedAt;
    m_dropped = QStringLiteral("link dropped after %1 s of %2, %3 of %4 done (%5)")
                    .arg((at - (earlier ? m_previousStartedAt : m_stageStartedAt)) / 1e9, 0, 'f', 1)
                    .arg(earlier ? m_previousStage : m_stage)
                    .arg(earlier ? m_previousStepsDone : m_step)
                    .arg(earlier ? m_previousSteps : m_steps)
                    .arg(how);
    if (m_waiting)
        m_waiting->quit();
}

quint16 RemoteBench::port() const
{
    return m_window->remoteServer()->serverPort();
}

int RemoteBench::boxes() const
{
    return m_platform ? m_platform->boxes() : 0;
}

QString RemoteBench::shownPoints() const
{
    return m_window->findChild<BoardLabel*>(QStringLiteral("S1"))->text();
}

void RemoteBench::afterCommand()
{
    ++m_executed;
    ++m_step;
    const QString text = shownPoints();
    if (text == m_lastText)
        return;
    m_lastText = text;
    ++m_changes;
    m_lastChangeAt = steadyNanoseconds();
    if (!m_expected.isEmpty() && text == m_expected && m_setAt == 0)
        m_setAt = m_lastChangeAt;
    if (m_burstTarget != 0 && m_changes >= m_burstTarget && m_waiting)
        m_waiting->quit();
}

bool RemoteBench::eventFilter(QObject* watched, QEvent* event)
{
    // With saving on, the board paints inside the command, before its save.
    if (event->type() == QEvent::Paint && !m_expected.isEmpty() && !m_paintSeen && shownPoints() == m_expected) {
        m_paintSeen = true;
        m_paintBegunAt = steadyNanoseconds();
        // Queued behind the paint under way, so it runs once the label (and
        // whatever else was due) has been drawn and handed to the screen.
        QMetaObject::invokeMethod(this, &RemoteBench::painted, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void RemoteBench::painted()
{
    m_paintedAt = steadyNanoseconds();
    if (m_waiting)
        m_waiting->quit();
}

LatencyFigures RemoteBench::measureLatency(int warmUp, int rounds)
{
    LatencyFigures figures;
    figures.textSet.reserve(rounds);
    figures.painted.reserve(rounds);
    beginStage(QStringLiteral("the latency rounds (commands)"), warmUp + rounds);
    for (int n = 0; n < warmUp + rounds; ++n) {
        m_expected = pointsAfter(n);
        m_setAt = 0;
        m_paintedAt = 0;
        m_paintBegunAt = 0;
        m_paintSeen = false;
        const qint32 id = commandFor(n);
        QMetaObject::invokeMethod(m_client, [client = m_client, id] { client->sendTimed(id); });
        // Nothing polls here: the painted label ends the wait itself.
        if (!waitUntil(
                RoundTimeoutMs, [this] { return m_paintedAt != 0; }, 0)) {
            if (!m_dropped.isEmpty()) {
                figures.failure = m_dropped;
                break;
            }
            figures.failure = QStringLiteral("round %1: the label did not show \"%2\" within %3 ms (it shows \"%4\")")
                                  .arg(n)
                                  .arg(m_expected)
                                  .arg(RoundTimeoutMs)
                                  .arg(shownPoints());
            break;
        }
        if (n < warmUp)
            continue;
        const qint64 sentAt = m_client->sentAt();
        figures.textSet << m_setAt - sentAt;
        figures.paintBegun << m_paintBegunAt - sentAt;
        figures.painted << m_paintedAt - sentAt;
    }
    m_expected.clear();
    return figures;
}

BurstFigures RemoteBench::measureBurst(int commands)
{
    BurstFigures figures;
    figures.sent = commands - commands % 2;
    QVector<qint32> ids;
    ids.reserve(figures.sent);
    for (int n = 0; n < figures.sent; ++n)
        ids << commandFor(n);

    beginStage(QStringLiteral("the burst (commands)"), figures.sent);
    if (!m_dropped.isEmpty())
        return figures;
    const int executedBefore = m_executed;
    m_burstTarget = m_changes + figures.sent;
    QMetaObject::invokeMethod(m_client, [client = m_client, ids] { client->sendBurst(ids); });
    // Done when every command has shown, or when the board has gone quiet
    // before that: what is missing then was lost.
    const auto allShown = [this] { return m_changes >= m_burstTarget; };
    while (!allShown() && m_dropped.isEmpty()) {
        const int before = m_changes;
        waitUntil(BurstQuietMs, allShown, 0);
        if (m_changes == before)
            break;
    }
    figures.changes = figures.sent - (m_burstTarget - m_changes);
    m_burstTarget = 0;
    figures.executed = m_executed - executedBefore;
    figures.elapsedNs = m_lastChangeAt - m_client->sentAt();
    figures.finalText = shownPoints();
    return figures;
}

SaveFigures RemoteBench::measureSave(int rounds)
{
    SaveFigures figures;
    SettingsFile& settings = m_window->settings();
    const MatchState& match = m_window->matchState();
    MatchStore::save(settings, match, m_window->engine().schemeName());
    QFile written(settings.path());
    const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    figures.bytes = bytes.size();
    beginStage(QStringLiteral("the match saves"), rounds);
    qint64 sliceStart = steadyNanoseconds();
    for (int n = 0; n < rounds; ++n) {
        m_step = n;
        // The link's heartbeats are sent and read on this thread too: a long
        // run of saves without a turn of the loop would starve them, and the
        // link would die of the measurement.
        if (steadyNanoseconds() - sliceStart >= SaveSliceNs) {
            QCoreApplication::processEvents();
            sliceStart = steadyNanoseconds();
        }
        qint64 at = steadyNanoseconds();
        MatchStore::save(settings, match, m_window->engine().schemeName());
        figures.save << steadyNanoseconds() - at;
        at = steadyNanoseconds();
        if (!DurableFile::replace(settings.path(), bytes))
            return {};
        figures.atomicWrite << steadyNanoseconds() - at;
    }
    // Whatever the link had to say during the last slice.
    QCoreApplication::processEvents();
    return figures;
}

// Runs the board's event loop until done() holds or the time is up. Without
// polling, only a quit of m_waiting or the time limit ends the wait.
bool RemoteBench::waitUntil(int timeoutMs, const std::function<bool()>& done, int pollMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll; // for conditions nobody announces
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    limit.start(timeoutMs);
    if (pollMs > 0)
        poll.start(pollMs);
    m_waiting = &loop;
    loop.exec();
    m_waiting = nullptr;
    return done();
}
