#pragma once

#include <QList>

#include "scoreboard/sheet/matchrecord.h"

// The numbers below a sheet's games, counted from its rallies: where each
// side won its points, and its longest run of them in each game. A rally
// whose server the journal does not tell counts for neither serve.
class SheetStatistics {
public:
    explicit SheetStatistics(const MatchRecord& record);

    int pointsOnOwnServe(int side) const { return m_ownServe[side]; }
    int pointsOnOpponentServe(int side) const { return m_opponentServe[side]; }
    // Points in a row in the game at that index of MatchRecord::games; a
    // warning between them does not break the run.
    int longestRun(int side, qsizetype gameIndex) const;

private:
    void count(const SheetGame& game);

    int m_ownServe[2] = {0, 0};
    int m_opponentServe[2] = {0, 0};
    QList<int> m_longestRuns[2];
};
