#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>

#include <functional>
#include <memory>

class BenchClient;
class BenchPlatform;
class QEventLoop;
class ScoreboardWindow;

// Nanoseconds from the client's send to the board's points label of side A:
// once the command (and any save it makes) has run, once the label's paint
// with the new text begins, and once that paint is handed to the screen.
struct LatencyFigures {
    QVector<qint64> textSet;
    QVector<qint64> paintBegun;
    QVector<qint64> painted;
    QString failure; // empty when every round came through
};

// Nanoseconds of the board's own match save, and of one DurableFile replace
// of oru.ini with the very bytes that save wrote, taken in turns: the save
// against the bare cost of putting its bytes on disk.
struct SaveFigures {
    QVector<qint64> save;
    QVector<qint64> atomicWrite;
    qint64 bytes = 0;
};

struct BurstFigures {
    int sent = 0;
    int executed = 0; // commands the board ran
    int changes = 0; // times the label took a new text
    qint64 elapsedNs = 0; // first send to last change
    QString finalText;
};

// The real scoreboard window, offscreen, with its server on 127.0.0.1 and a
// logged-in client on a thread of its own. The label is watched from the
// board's side: right after the window has run each remote command, and as
// the label paints.
class RemoteBench : public QObject {
    Q_OBJECT

public:
    explicit RemoteBench(QObject* parent = nullptr);
    ~RemoteBench() override;

    // False, with the reason, when the board or the link could not be set up.
    // With saveEveryPoint the board saves the match after every command.
    bool start(bool saveEveryPoint, QString* error);
    quint16 port() const;
    int boxes() const;

    // Rounds of one command each, the next sent only once the last is painted;
    // point and undo alternate, so the label flips between "1" and "0".
    LatencyFigures measureLatency(int warmUp, int rounds);
    // The commands sent back to back (point and undo alternating, an even
    // number), counted as the label changes.
    BurstFigures measureBurst(int commands);
    // The saves run on the board's thread; the event loop turns between them
    // often enough to keep the link alive, outside the timed spans.
    SaveFigures measureSave(int rounds);

    // Empty while the client's link is up; once it is down, when that was,
    // as "link dropped after …". A measurement after it means nothing.
    QString linkDropped() const { return m_dropped; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool startServer(QString* error);
    bool startClient(QString* error);
    void afterCommand();
    void painted();
    bool waitUntil(int timeoutMs, const std::function<bool()>& done, int pollMs);
    QString shownPoints() const;
    void beginStage(const QString& name, int steps);
    void noteDropped(qint64 at, const QString& how);

    QTemporaryDir m_folder;
    std::unique_ptr<BenchPlatform> m_platform;
    std::unique_ptr<ScoreboardWindow> m_window;
    QThread m_clientThread;
    BenchClient* m_client = nullptr;
    QEventLoop* m_waiting = nullptr;

    // What the board has shown so far.
    QString m_lastText;
    int m_executed = 0;
    int m_changes = 0;
    int m_burstTarget = 0; // the change count that ends a burst; 0 outside one
    qint64 m_lastChangeAt = 0;

    // What the bench is doing, for the report of a dropped link.
    QString m_stage;
    int m_step = 0;
    int m_steps = 0;
    qint64 m_stageStartedAt = 0;
    // The stage before, which a drop reported late may still belong to.
    QString m_previousStage;
    int m_previousSteps = 0;
    int m_previousStepsDone = 0;
    qint64 m_previousStartedAt = 0;
    QString m_dropped;

    // The round under way.
    QString m_expected;
    qint64 m_setAt = 0;
    qint64 m_paintBegunAt = 0;
    qint64 m_paintedAt = 0;
    bool m_paintSeen = false;
};
