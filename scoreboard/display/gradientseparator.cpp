#include "scoreboard/display/gradientseparator.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int kLineHeight = 2;

} // namespace

GradientSeparator::GradientSeparator(QWidget *parent)
    : QWidget(parent)
{
    resize(sizeHint());
}

void GradientSeparator::setHighlightColor(const QColor &color)
{
    m_highlightColor = color;
    update();
}

void GradientSeparator::setBaseColor(const QColor &color)
{
    m_baseColor = color;
    update();
}

QSize GradientSeparator::sizeHint() const
{
    return QSize(100, 6);
}

void GradientSeparator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0.0, m_baseColor);
    gradient.setColorAt(0.5, m_highlightColor);
    gradient.setColorAt(1.0, m_baseColor);
    const int top = (height() - kLineHeight) / 2;
    painter.fillRect(QRect(0, top, width(), kLineHeight), gradient);
}
