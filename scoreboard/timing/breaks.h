#pragma once

#include <QObject>

#include <optional>

class QTimer;
struct CountingScheme;

enum class BreakKind {
    Interval, // between two games
    TechnicalTimeout, // within a game, when the first side reaches the interval point
};

// The board's timed breaks: which one runs, how long it has left, and that
// no point counts while it runs. It keeps the time itself, one tick a second,
// and only announces what happens; the board shows it and plays the end
// sound. A run of N seconds ends on its N-th tick however late the ticks
// arrive, the same count the countdown label keeps.
class Breaks : public QObject {
    Q_OBJECT

public:
    explicit Breaks(QObject* parent = nullptr);

    // The lengths are data, taken from the counting scheme in play; they
    // start as the default scheme's. A new length applies from the next
    // break on: a running one keeps the time it started with.
    int length(BreakKind kind) const;
    void setLength(BreakKind kind, int seconds);
    void setLengths(const CountingScheme& scheme);

    bool isRunning() const { return m_running; }
    // No point counts while a break runs.
    bool refusesPoints() const { return m_running; }
    // The running break's kind; after it ends, the kind it had, until the
    // next one starts. Empty before the first break.
    std::optional<BreakKind> kind() const { return m_kind; }
    int secondsLeft() const { return m_secondsLeft; }

public slots:
    // The scoring rules ask for a break when one falls due. The board has
    // always shared one handler between starting and ending breaks, so
    // asking while a break runs ends the running one and starts nothing.
    void askFor(BreakKind kind);
    // The operator's break commands: end the running break at once. Without
    // a break they do nothing, and they never start one.
    void end();
    // One second of the running break; nothing without one.
    void tick();
    // A break the match's record says runs, with the seconds it has left:
    // at start-up, or brought back by undo. Replaces any running one.
    void startFor(BreakKind kind, int secondsLeft);
    // Stops the running break without a word: the record no longer has it.
    void stop();

signals:
    void started(BreakKind kind, int seconds);
    // After each tick of a running break, down to 0 on the last one, which
    // ended() follows at once.
    void ticked(int secondsLeft);
    // Once per break, the same whether the count reached zero or the
    // operator cut it short.
    void ended();

private:
    void start(BreakKind kind, int seconds);

    QTimer* m_timer = nullptr;
    int m_intervalSeconds = 0;
    int m_technicalTimeoutSeconds = 0;
    bool m_running = false;
    std::optional<BreakKind> m_kind;
    int m_secondsLeft = 0;
};
