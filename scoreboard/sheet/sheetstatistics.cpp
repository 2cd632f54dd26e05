/*
 * Counts each side's points won on its own serve and on the opponent's across the whole match, and
 * its longest run of points in each game. It does this in one pass over each game's rallies, in
 * record order.
 */
#include "scoreboard/sheet/sheetstatistics.h"

#include <algorithm>

SheetStatistics::SheetStatistics(const MatchRecord& record)
{
    for (const SheetGame& game : record.games)
        count(game);
}

void SheetStatistics::count(const SheetGame& game)
{
    int longest[2] = {0, 0};
    int runSide = -1;
    int run = 0;
    for (const SheetRally& rally : game.rallies) {
        if (rally.winner < 0)
            continue;
        // Columns without a winner, such as warnings, were skipped above, so they neither end a
        // run nor extend it.
        run = rally.winner == runSide ? run + 1 : 1;
        runSide = rally.winner;
        longest[runSide] = std::max(longest[runSide], run);
        if (rally.server == rally.winner)
            ++m_ownServe[rally.winner];
        else if (rally.server >= 0)
            ++m_opponentServe[rally.winner];
    }
    m_longestRuns[0] << longest[0];
    m_longestRuns[1] << longest[1];
}

int SheetStatistics::longestRun(int side, qsizetype gameIndex) const
{
    return m_longestRuns[side].value(gameIndex);
}
