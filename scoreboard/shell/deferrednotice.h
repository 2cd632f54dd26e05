#pragma once

#include <QObject>
#include <functional>

class QTimer;
class QWidget;

// Runs `show` once the board's window is on the screen, and so drawn (a
// window is painted as it is exposed): a notice raised while the board
// starts up then opens over the board, never over a black screen before it.
// Belongs to the notice, so a notice closed or deleted first shows nothing.
class DeferredNotice : public QObject {
    Q_OBJECT
public:
    DeferredNotice(QWidget* notice, const QWidget* board, std::function<void()> show);

private:
    bool boardIsDrawn() const;
    void showWhenDrawn();

    const QWidget* m_board;
    std::function<void()> m_show;
    QTimer* m_wait = nullptr;
};
