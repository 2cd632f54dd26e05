#pragma once

#include <QObject>

class QWidget;

// Keeps a box of the board at the board's bottom-right corner, over the
// operator strip and clear of the points, the games won and the names, when
// the board shares the operator's screen: the question is the operator's,
// the score the hall's. On another screen OperatorScreen takes the box to
// the operator instead, and this leaves it alone. Lives as long as the box
// is shown, beside it.
class BoardEdgePlacement : public QObject {
    Q_OBJECT
public:
    BoardEdgePlacement(QWidget* box, const QWidget* board);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* m_box;
    const QWidget* m_board;
};
