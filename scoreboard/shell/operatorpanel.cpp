#include "scoreboard/shell/operatorpanel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* line(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont font = l->font();
    font.setPixelSize(20);
    l->setFont(font);
    l->hide();
    return l;
}

} // namespace

OperatorPanel::OperatorPanel(const QRect& operatorScreen, QWidget* board)
    : QWidget(board, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_operatorScreen(operatorScreen)
{
    setObjectName(QStringLiteral("OperatorPanel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing the board closes the program, whatever the panel shows.
    setAttribute(Qt::WA_QuitOnClose, false);
    setStyleSheet(QStringLiteral("background: #202020; color: #ffff00;"));
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(16, 8, 16, 8);
    m_nextGame = line(this, "op_NextGame");
    m_changeEnds = line(this, "op_ChangeEnds");
    m_pendingScheme = line(this, "op_PendingScheme");
    for (QLabel* l : {m_nextGame, m_changeEnds, m_pendingScheme})
        lines->addWidget(l);
}

QLabel* OperatorPanel::lineOf(OperatorCue cue) const
{
    switch (cue) {
    case OperatorCue::NextGame: return m_nextGame;
    case OperatorCue::ChangeEnds: return m_changeEnds;
    case OperatorCue::PendingScheme: break;
    }
    return m_pendingScheme;
}

void OperatorPanel::showCue(OperatorCue cue, const QString& text)
{
    lineOf(cue)->setText(text);
    lineOf(cue)->show();
    showOrHide();
}

void OperatorPanel::hideCue(OperatorCue cue)
{
    lineOf(cue)->hide();
    showOrHide();
}

QString OperatorPanel::cueText(OperatorCue cue) const
{
    return lineOf(cue)->isHidden() ? QString() : lineOf(cue)->text();
}

// Bottom centre of the operator's screen, above a taskbar's usual place.
void OperatorPanel::showOrHide()
{
    const bool any = !m_nextGame->isHidden() || !m_changeEnds->isHidden() || !m_pendingScheme->isHidden();
    if (!any) {
        hide();
        return;
    }
    adjustSize();
    const QPoint bottomCentre(m_operatorScreen.center().x(), m_operatorScreen.bottom() - 60);
    move(bottomCentre.x() - width() / 2, bottomCentre.y() - height());
    show();
}
