#include "scoreboard/match/matchrules.h"

#include <cstdlib>

bool isGameFinished(int a, int b, const GameRules& rules)
{
    const bool pointsWithLead = (a >= rules.points || b >= rules.points) && std::abs(a - b) >= 2;
    const bool capReached = a >= rules.cap || b >= rules.cap;
    return pointsWithLead || capReached;
}

bool isReachableScore(int a, int b, const GameRules& rules)
{
    if (a < 0 || b < 0 || a > rules.cap || b > rules.cap)
        return false;
    // The point that reached the cap ended the game, so the other side never
    // reached it too; every lower score is a −1 correction away.
    return a < rules.cap || b < rules.cap;
}

Side gameWinner(int a, int b)
{
    return a > b ? Side::A : Side::B;
}

int gamesNeeded(int games)
{
    return (games + 1) / 2;
}

bool isMatchWonBy(const MatchState& m, Side side, int games)
{
    const int mine = m.gamesWon(side);
    const int theirs = m.gamesWon(otherSide(side));
    return mine >= gamesNeeded(games) && mine > theirs;
}

bool isMatchWon(const MatchState& m, int games)
{
    return isMatchWonBy(m, Side::A, games) || isMatchWonBy(m, Side::B, games);
}

bool isIntervalDue(int scorer, int other, const GameRules& rules)
{
    if (!rules.intervalPoint)
        return false;
    const int point = *rules.intervalPoint;
    return scorer == point && other < point;
}

bool isGameNumberVisible(int n, int games)
{
    return n >= 1 && n <= games;
}

Side serverForGame(int game, bool firstServeA)
{
    const bool odd = game % 2 != 0;
    return odd == firstServeA ? Side::A : Side::B;
}

bool isMatchUnderway(const MatchState& m)
{
    return m.game != 1 || m.pointsA != 0 || m.pointsB != 0;
}

bool isStoredGameInRange(int game, int games)
{
    return game >= 1 && game <= games + 1;
}
