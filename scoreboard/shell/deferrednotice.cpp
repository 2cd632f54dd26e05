#include "scoreboard/shell/deferrednotice.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// Often enough that nobody sees the wait; the board shows within a frame or two.
constexpr int PollMs = 20;

} // namespace

DeferredNotice::DeferredNotice(QWidget* notice, const QWidget* board, std::function<void()> show)
    : QObject(notice)
    , m_board(board)
    , m_show(std::move(show))
{
    m_wait = new QTimer(this);
    m_wait->setInterval(PollMs);
    connect(m_wait, &QTimer::timeout, this, &DeferredNotice::showWhenDrawn);
    // At least one turn of the event loop, as before: a notice from the
    // constructor of the board never opens before the board's window does.
    QTimer::singleShot(0, this, &DeferredNotice::showWhenDrawn);
}

// A box of no window (the advice at start-up) waits for nothing.
bool DeferredNotice::boardIsDrawn() const
{
    if (!m_board)
        return true;
    const QWidget* window = m_board->window();
    return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

void DeferredNotice::showWhenDrawn()
{
    if (!boardIsDrawn()) {
        m_wait->start();
        return;
    }
    m_wait->stop();
    // One more turn: the expose that made the window visible paints it.
    QTimer::singleShot(0, this, [this] {
        if (m_show)
            std::exchange(m_show, nullptr)();
    });
}
