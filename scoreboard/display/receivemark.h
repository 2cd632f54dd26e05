#pragma once

#include <QColor>
#include <QWidget>

// A ring beside the receiving player's name: the same shape as the serve
// light, so the two read as one pair, but hollow and in the light's dark
// tone, so the server's lamp stays what the eye finds first.
class ReceiveMark : public QWidget {
    Q_OBJECT

public:
    explicit ReceiveMark(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
