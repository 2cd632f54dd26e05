#include "remote/shadedseparator.h"

#include <QLinearGradient>
#include <QPainter>

ShadedSeparator::ShadedSeparator(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
}

void ShadedSeparator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF area = rect();
    const bool across = m_orientation == Qt::Horizontal;
    QLinearGradient shade(area.topLeft(), across ? area.topRight() : area.bottomLeft());
    const QColor end = palette().color(QPalette::Mid);
    shade.setColorAt(0.0, end);
    shade.setColorAt(0.5, palette().color(QPalette::Light));
    shade.setColorAt(1.0, end);
    painter.fillRect(area, shade);
    // A dark edge on one side gives the groove its depth.
    painter.setPen(palette().color(QPalette::Dark));
    if (across)
        painter.drawLine(area.topLeft(), area.topRight() - QPointF(1, 0));
    else
        painter.drawLine(area.topLeft(), area.bottomLeft() - QPointF(0, 1));
}
