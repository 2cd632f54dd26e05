#include "scoreboard/display/receivemark.h"

#include <QPainter>

#include "scoreboard/display/placedwidget.h"
#include "scoreboard/display/servelight.h"

ReceiveMark::ReceiveMark(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    serveLightTones(4, nullptr, &m_color);
}

void ReceiveMark::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ReceiveMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A ring a tenth of the box thick: thin enough to stay quiet beside the
    // lamp, thick enough to be seen across a hall.
    const qreal ring = qMax<qreal>(scaledLineWidth(designScale(this)) * 2, qMin(width(), height()) / 10.0);
    const QRectF circle = QRectF(rect()).adjusted(ring / 2 + 1, ring / 2 + 1, -ring / 2 - 1, -ring / 2 - 1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_color, ring));
    painter.drawEllipse(circle);
}
