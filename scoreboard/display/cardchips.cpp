#include "scoreboard/display/cardchips.h"

#include <QEvent>
#include <QPainter>

namespace {

const QColor Yellow(0xff, 0xd4, 0x00);
const QColor Red(0xe0, 0x1b, 0x24);

} // namespace

CardChips::CardChips(QWidget* nameLabel)
    : QWidget(nameLabel)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    nameLabel->installEventFilter(this);
    hide();
}

void CardChips::setCards(int yellow, int red)
{
    if (yellow == m_yellow && red == m_red)
        return;
    m_yellow = yellow;
    m_red = red;
    follow();
    setVisible(chipCount() > 0);
    update();
}

bool CardChips::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        follow();
    return QWidget::eventFilter(watched, event);
}

// Chips a fifth of the name's box tall, upright like a card in the hand,
// centred under the name, where the text never reaches however it is fitted.
void CardChips::follow()
{
    const QWidget* name = parentWidget();
    const int chipHeight = qMax(6, name->height() / 5);
    const int chipWidth = chipHeight * 2 / 3;
    const int gap = qMax(2, chipWidth / 3);
    const int count = qMax(1, chipCount());
    const int width = count * chipWidth + (count - 1) * gap;
    const int margin = qMax(2, chipHeight / 5);
    setGeometry((name->width() - width) / 2, name->height() - chipHeight - margin, width, chipHeight);
    raise();
}

void CardChips::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = chipCount();
    if (count == 0)
        return;
    const qreal gap = count > 1 ? (width() - count * (height() * 2.0 / 3)) / (count - 1) : 0;
    const qreal chipWidth = height() * 2.0 / 3;
    for (int i = 0; i < count; ++i) {
        const QRectF chip(i * (chipWidth + gap), 0, chipWidth, height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(i < m_yellow ? Yellow : Red);
        painter.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), chipWidth / 8, chipWidth / 8);
    }
}
