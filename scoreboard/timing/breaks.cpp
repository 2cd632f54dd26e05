#include "scoreboard/timing/breaks.h"

#include <QTimer>

#include "scoreboard/match/countingscheme.h"

Breaks::Breaks(QObject* parent)
    : QObject(parent)
{
    setLengths(defaultCountingScheme());
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    // A steady second matters more than saving wake-ups: the digits are watched.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &Breaks::tick);
}

int Breaks::length(BreakKind kind) const
{
    return kind == BreakKind::Interval ? m_intervalSeconds : m_technicalTimeoutSeconds;
}

void Breaks::setLength(BreakKind kind, int seconds)
{
    (kind == BreakKind::Interval ? m_intervalSeconds : m_technicalTimeoutSeconds) = seconds;
}

// The board's technical timeout is the scheme's interval within a game.
void Breaks::setLengths(const CountingScheme& scheme)
{
    m_intervalSeconds = scheme.breakBetweenGamesSeconds;
    m_technicalTimeoutSeconds = scheme.inGameIntervalSeconds;
}

void Breaks::askFor(BreakKind kind)
{
    if (m_running) {
        end();
        return;
    }
    start(kind, length(kind));
}

void Breaks::start(BreakKind kind, int seconds)
{
    // A break of no length would end before anyone saw it; like the
    // countdown label with no stand time, it does not start.
    if (seconds <= 0)
        return;
    m_running = true;
    m_kind = kind;
    m_secondsLeft = seconds;
    m_timer->start();
    emit started(kind, seconds);
}

void Breaks::end()
{
    if (!m_running)
        return;
    m_timer->stop();
    m_running = false;
    m_secondsLeft = 0;
    emit ended();
}

void Breaks::tick()
{
    if (!m_running)
        return;
    --m_secondsLeft;
    emit ticked(m_secondsLeft);
    if (m_secondsLeft == 0)
        end();
}

void Breaks::startFor(BreakKind kind, int secondsLeft)
{
    m_timer->stop();
    m_running = false;
    start(kind, secondsLeft);
}

void Breaks::stop()
{
    m_timer->stop();
    m_running = false;
    m_secondsLeft = 0;
}
