#pragma once

#include <QWidget>

// A thin divider shaded along its length: the palette's shadow at both ends,
// fading to its light colour in the middle.
class ShadedSeparator : public QWidget {
    Q_OBJECT

public:
    explicit ShadedSeparator(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
};
