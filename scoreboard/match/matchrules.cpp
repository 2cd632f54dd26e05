#include "scoreboard/match/matchrules.h"

#include <cstdlib>

bool GameFinished(int a, int b)
{
    const bool targetWithLead = (a >= TargetPoints || b >= TargetPoints) && std::abs(a - b) >= 2;
    const bool capReached = a >= PointCap || b >= PointCap;
    return targetWithLead || capReached;
}

Side GameWinner(int a, int b)
{
    return a > b ? Side::A : Side::B;
}

int GamesNeeded(int matchFormat)
{
    return (matchFormat + 1) / 2;
}

bool MatchWonBy(const MatchState& m, Side side, int matchFormat)
{
    const int mine = m.gamesWon(side);
    const int theirs = m.gamesWon(otherSide(side));
    return mine >= GamesNeeded(matchFormat) && mine > theirs;
}

bool MatchWon(const MatchState& m, int matchFormat)
{
    return MatchWonBy(m, Side::A, matchFormat) || MatchWonBy(m, Side::B, matchFormat);
}

bool GameNumberVisible(int n, int matchFormat)
{
    if (n >= 6)
        return matchFormat > 6;
    if (n >= 4)
        return matchFormat > 4;
    return true;
}

Side ServerForGame(int game, bool firstServeA)
{
    const bool odd = game % 2 != 0;
    return odd == firstServeA ? Side::A : Side::B;
}

bool StoredGameInRange(int game, int matchFormat)
{
    return game >= 1 && game <= matchFormat + 1;
}
