#pragma once

#include <QRect>
#include <QWidget>

#include "scoreboard/display/boardview.h"

class QLabel;

// The operator's lines on the operator's own screen, for a board that stands
// on another one (a projector): the spectators never see them. A small
// window at the bottom of that screen, shown while it has a line to show,
// never taking the keyboard from the board.
class OperatorPanel : public QWidget {
    Q_OBJECT
public:
    // `operatorScreen` in desktop coordinates.
    OperatorPanel(const QRect& operatorScreen, QWidget* board);

    void showCue(OperatorCue cue, const QString& text);
    void hideCue(OperatorCue cue);
    QString cueText(OperatorCue cue) const;

private:
    QLabel* lineOf(OperatorCue cue) const;
    void showOrHide();

    QRect m_operatorScreen;
    QLabel* m_nextGame = nullptr;
    QLabel* m_changeEnds = nullptr;
    QLabel* m_pendingScheme = nullptr;
};
