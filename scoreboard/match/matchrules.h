#pragma once

#include "scoreboard/match/countingscheme.h"
#include "scoreboard/match/matchstate.h"

// Over when a side has the game's points with a lead of two, or has reached
// the cap. Without rules, the ordinary game of the default scheme.
bool isGameFinished(int a, int b, const GameRules& rules = defaultCountingScheme().game);
// A score the board can come to by points and −1 corrections: both sides
// within 0 … cap, not both at it. 25-10 is one (25-23, then thirteen −1s),
// and a board must take back after a restart whatever it showed before.
bool isReachableScore(int a, int b, const GameRules& rules = defaultCountingScheme().game);
// Winner of a finished game; a tie counts for B, as the score grid shows it.
Side gameWinner(int a, int b);
// The majority of a match of that many games.
int gamesNeeded(int games);
bool isMatchWonBy(const MatchState& m, Side side, int games);
bool isMatchWon(const MatchState& m, int games);
// The point that took the scorer to `scorer` starts the in-game interval: the
// scorer is first to the interval point while the other side is still below.
bool isIntervalDue(int scorer, int other, const GameRules& rules);
// True when the header of game n shows: the match can reach that game.
bool isGameNumberVisible(int n, int games);
// Who serves when the settings are applied: the first server in odd games.
Side serverForGame(int game, bool firstServeA);
// A point has been played or a game closed: from here to the next reset all
// the counting scheme stays as it is.
bool isMatchUnderway(const MatchState& m);
// A stored game number is trusted only inside the match it can belong to:
// one of its games, or the one after the last once the match is closed.
bool isStoredGameInRange(int game, int games);
