#pragma once

#include <QColor>
#include <QWidget>

// A 2-pixel horizontal line, centred in the widget's height, fading from the
// base colour at both ends to the highlight colour in the middle.
class GradientSeparator : public QWidget
{
    Q_OBJECT

public:
    explicit GradientSeparator(QWidget *parent = nullptr);

    void setHighlightColor(const QColor &color);
    QColor highlightColor() const { return m_highlightColor; }

    // Usually the board's background, so the line melts into it at the ends.
    void setBaseColor(const QColor &color);
    QColor baseColor() const { return m_baseColor; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_highlightColor = Qt::white;
    QColor m_baseColor = Qt::black;
};
