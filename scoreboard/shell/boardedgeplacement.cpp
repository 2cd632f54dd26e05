#include "scoreboard/shell/boardedgeplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// Off the board's very edge, so the box's own frame stays on the board.
constexpr int Inset = 8;

} // namespace

BoardEdgePlacement::BoardEdgePlacement(QWidget* box, const QWidget* board)
    : m_box(box)
    , m_board(board)
{
    if (!board || board->window()->screen() != QGuiApplication::primaryScreen())
        return;
    box->installEventFilter(this);
    place();
}

bool BoardEdgePlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        place();
    return QObject::eventFilter(watched, event);
}

// The box finds its size only while being shown: it is placed again then.
void BoardEdgePlacement::place()
{
    m_box->ensurePolished();
    if (!m_box->isVisible())
        m_box->adjustSize();
    const QWidget* window = m_board->window();
    const QRect board(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QSize frame = m_box->isVisible() ? m_box->frameGeometry().size() : m_box->size();
    QRect box(QPoint(), frame);
    box.moveBottomRight(board.bottomRight() - QPoint(Inset, Inset));
    m_box->move(box.topLeft());
}
