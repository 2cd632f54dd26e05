#include "scoreboard/timing/tqstimerlbl.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

tQsTimerlbl::tQsTimerlbl(QWidget *parent)
    : QWidget(parent)
{
    m_standMin = 5;
    m_standSec = 0;
    ShowStandTime();
    m_alarmMin = 1;
    m_alarmSec = 0;

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    // A steady second matters more than saving wake-ups: the digits are watched.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &tQsTimerlbl::TimerTick);

    m_elapsedSeconds = 0;
    m_status = qsWait;
    m_showOnlySec = false;
    recomputeStandTotal();
    recomputeAlarmTotal();
    setFontColor(m_standColor);
}

void tQsTimerlbl::setStandMin(int value)
{
    if (value == m_standMin)
        return;
    m_standMin = value;
    ShowStandTime();
    recomputeStandTotal();
}

void tQsTimerlbl::setStandSec(int value)
{
    if (value == m_standSec)
        return;
    m_standSec = value;
    ShowStandTime();
    recomputeStandTotal();
}

void tQsTimerlbl::setAlarmMin(int value)
{
    if (value == m_alarmMin)
        return;
    m_alarmMin = value;
    recomputeAlarmTotal();
}

void tQsTimerlbl::setAlarmSec(int value)
{
    if (value == m_alarmSec)
        return;
    m_alarmSec = value;
    recomputeAlarmTotal();
}

void tQsTimerlbl::setStandColor(const QColor &value)
{
    m_standColor = value;
    // Applied even when unchanged: the board sets it after painting the label
    // in another colour and expects the waiting label to take it. A running
    // count keeps its phase colour until the next Reset.
    if (m_status == qsWait)
        setFontColor(m_standColor);
}

void tQsTimerlbl::setAlarmColor(const QColor &value)
{
    m_alarmColor = value;
}

void tQsTimerlbl::setTimeupColor(const QColor &value)
{
    m_timeupColor = value;
}

void tQsTimerlbl::setShowOnlySec(bool value)
{
    m_showOnlySec = value;
}

void tQsTimerlbl::setFontColor(const QColor &color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    update();
}

bool tQsTimerlbl::isCounting() const
{
    return m_timer->isActive();
}

QString tQsTimerlbl::minutesText(int minutes, int seconds)
{
    const QString separator = seconds >= 10 ? QStringLiteral(":") : QStringLiteral(":0");
    return QString::number(minutes) + separator + QString::number(seconds);
}

QString tQsTimerlbl::secondsText(int seconds)
{
    return QString::number(seconds);
}

void tQsTimerlbl::Start()
{
    if (m_status != qsWait)
        return;
    if (m_standMin == 0 && m_standSec == 0)
        return;
    // ElapsedSeconds is left alone: Reset or construction has cleared it.
    m_timer->start();
    m_status = qsTiming;
    DoStart();
}

void tQsTimerlbl::Stop()
{
    m_timer->stop();
    m_status = qsStop;
}

void tQsTimerlbl::Reset()
{
    // The timer is not touched: a caller ending a running count stops it first.
    m_status = qsWait;
    m_elapsedSeconds = 0;
    ShowStandTime();
    setFontColor(m_standColor);
    DoReset();
}

void tQsTimerlbl::TimerTick()
{
    ++m_elapsedSeconds;
    // The end is tested first, so an alarm point at or after the end never comes.
    if (m_elapsedSeconds == m_standTotal) {
        endCount();
        return;
    }
    if (m_elapsedSeconds == m_alarmTotal) {
        setFontColor(m_alarmColor);
        DoAlarm();
    }
    showRemaining(m_standTotal - m_elapsedSeconds);
}

void tQsTimerlbl::endCount()
{
    m_timer->stop();
    setCaption(m_showOnlySec ? secondsText(0) : minutesText(0, 0));
    m_status = qsStop;
    setFontColor(m_timeupColor);
    DoTimeup();
}

void tQsTimerlbl::showRemaining(int remaining)
{
    if (m_showOnlySec) {
        setCaption(secondsText(remaining));
        return;
    }
    const int seconds = remaining % 60;
    setCaption(minutesText((remaining - seconds) / 60, seconds));
}

void tQsTimerlbl::ShowStandTime()
{
    if (m_showOnlySec)
        setCaption(secondsText(m_standMin * 60 + m_standSec));
    else
        setCaption(minutesText(m_standMin, m_standSec));
}

void tQsTimerlbl::setCaption(const QString &text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    updateGeometry();
    update();
    emit captionChanged(m_caption);
}

void tQsTimerlbl::recomputeStandTotal()
{
    m_standTotal = m_standMin * 60 + m_standSec;
}

void tQsTimerlbl::recomputeAlarmTotal()
{
    m_alarmTotal = m_alarmMin * 60 + m_alarmSec;
}

void tQsTimerlbl::DoAlarm() { emit OnAlarm(this); }
void tQsTimerlbl::DoStart() { emit OnStart(this); }
void tQsTimerlbl::DoPause() { emit OnPause(this); }
void tQsTimerlbl::DoContinue() { emit OnContinue(this); }
void tQsTimerlbl::DoStop() { emit OnStop(this); }
void tQsTimerlbl::DoReset() { emit OnReset(this); }
void tQsTimerlbl::DoTimeup() { emit OnTimeup(this); }

QSize tQsTimerlbl::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(m_caption), metrics.height());
}

void tQsTimerlbl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(m_fontColor);
    painter.drawText(rect(), Qt::AlignCenter, m_caption);
}
