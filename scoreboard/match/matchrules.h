#pragma once

#include "scoreboard/match/matchstate.h"

// Badminton's fixed numbers; none of them is a setting.
constexpr int TargetPoints = 21;
constexpr int PointCap = 30;
constexpr int TechTimeoutPoint = 11;
constexpr int TechTimeoutSeconds = 60;
constexpr int IntervalSeconds = 120;
constexpr int DefaultMatchFormat = 3;

bool GameFinished(int a, int b);
// Winner of a finished game; a tie counts for B, as the score grid shows it.
Side GameWinner(int a, int b);
int GamesNeeded(int matchFormat);
bool MatchWonBy(const MatchState& m, Side side, int matchFormat);
bool MatchWon(const MatchState& m, int matchFormat);
// True when the header of game n shows for a match of matchFormat games.
bool GameNumberVisible(int n, int matchFormat);
// Who serves when the settings are applied: the first server in odd games.
Side ServerForGame(int game, bool firstServeA);
// A stored game number is trusted only inside the match it can belong to.
bool StoredGameInRange(int game, int matchFormat);
