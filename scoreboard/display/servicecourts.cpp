#include "scoreboard/display/servicecourts.h"

#include <QPainter>

#include "scoreboard/display/placedwidget.h"
#include "scoreboard/display/servelight.h"
#include "ui/fonts.h"

ServiceCourts::ServiceCourts(End end, QWidget* parent)
    : QWidget(parent)
    , m_end(end)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    serveLightTones(4, &m_bright, &m_dark);
}

void ServiceCourts::showCourt(Role role, bool rightCourt)
{
    if (role == m_role && rightCourt == m_rightCourt)
        return;
    m_role = role;
    m_rightCourt = rightCourt;
    update();
}

void ServiceCourts::setTones(const QColor& bright, const QColor& dark)
{
    m_bright = bright;
    m_dark = dark;
    update();
}

void ServiceCourts::setLineColor(const QColor& color)
{
    m_lines = color;
    update();
}

void ServiceCourts::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = scaledLineWidth(designScale(this)) * 2;
    const QRectF court = QRectF(rect()).adjusted(line, line, -line, -line);
    const QRectF upper(court.left(), court.top(), court.width(), court.height() / 2);
    const QRectF lower(court.left(), court.center().y(), court.width(), court.height() / 2);
    // Facing the net from the left end, the right hand points at the main
    // stand (down in the sketch); from the right end, away from it.
    const bool rightIsLower = m_end == End::Left;
    const QRectF& rightCourt = rightIsLower ? lower : upper;
    const QRectF& leftCourt = rightIsLower ? upper : lower;
    const QRectF& lit = m_rightCourt ? rightCourt : leftCourt;

    if (m_role != Role::None)
        painter.fillRect(lit, m_role == Role::Serving ? m_bright : m_dark);

    painter.setPen(QPen(m_lines, line));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(court);
    painter.drawLine(QPointF(court.left(), court.center().y()), QPointF(court.right(), court.center().y()));
    // The net, thicker, on the edge towards the other side.
    const qreal netX = m_end == End::Left ? court.right() : court.left();
    painter.setPen(QPen(m_lines, line * 2.5));
    painter.drawLine(QPointF(netX, rect().top()), QPointF(netX, rect().bottom()));

    QFont font = pixelFont(QString::fromUtf8(HeiTi), qMax(6, int(court.height() / 2 * 0.62)));
    painter.setFont(font);
    for (const QRectF* half : {&rightCourt, &leftCourt}) {
        const bool isLit = m_role != Role::None && half == &lit;
        // Black on the bright lamp colour, the lines' colour elsewhere.
        painter.setPen(isLit && m_role == Role::Serving ? QColor(Qt::black) : m_lines);
        painter.drawText(*half, Qt::AlignCenter, half == &rightCourt ? QStringLiteral("右") : QStringLiteral("左"));
    }
}
