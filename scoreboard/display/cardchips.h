#pragma once

#include <QWidget>

// The cards a side has been shown, as coloured chips under its name: one
// chip per warning (yellow), then one per fault (red). It sits on the name's
// label and follows its size, so it scales with the board.
class CardChips : public QWidget {
    Q_OBJECT
public:
    explicit CardChips(QWidget* nameLabel);

    void setCards(int yellow, int red);
    int yellow() const { return m_yellow; }
    int red() const { return m_red; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    int chipCount() const { return qMin(m_yellow + m_red, MostChips); }

    static constexpr int MostChips = 4;
    int m_yellow = 0;
    int m_red = 0;
};
