#include "scoreboard/match/matchengine.h"

MatchEngine::MatchEngine(int matchFormat)
    : m_matchFormat(matchFormat)
{
}

bool MatchEngine::GameOrMatchOver() const
{
    return GameFinished(m_state.pointsA, m_state.pointsB) || matchWon();
}

PointOutcome MatchEngine::addPoint(Side scorer, bool countdownRunning)
{
    if (countdownRunning || GameOrMatchOver())
        return PointOutcome::Refused;
    const int mine = ++m_state.points(scorer);
    m_state.server = scorer;
    const int theirs = m_state.points(otherSide(scorer));
    if (mine == TechTimeoutPoint && theirs < TechTimeoutPoint)
        return PointOutcome::TechTimeoutDue;
    return PointOutcome::Scored;
}

bool MatchEngine::takePoint(Side side)
{
    int& points = m_state.points(side);
    if (points < 1)
        return false;
    --points;
    return true;
}

void MatchEngine::switchServe()
{
    m_state.server = otherSide(m_state.server);
}

bool MatchEngine::closeGame()
{
    if (!GameFinished(m_state.pointsA, m_state.pointsB))
        return false;
    const int game = m_state.game;
    if (game < 1 || game > MatchState::SlotCount)
        return false;
    m_state.gameScoreA[game] = m_state.pointsA;
    m_state.gameScoreB[game] = m_state.pointsB;
    m_state.pointsA = 0;
    m_state.pointsB = 0;
    m_state.game = game + 1;
    return true;
}

void MatchEngine::RecountGamesWon()
{
    m_state.gamesWonA = 0;
    m_state.gamesWonB = 0;
    for (int n = 1; n <= MatchState::SlotCount; ++n) {
        const int a = m_state.gameScoreA[n];
        const int b = m_state.gameScoreB[n];
        if (!GameFinished(a, b))
            continue;
        if (GameWinner(a, b) == Side::A)
            ++m_state.gamesWonA;
        else
            ++m_state.gamesWonB;
    }
}

void MatchEngine::clearMatch()
{
    const Side server = m_state.server;
    m_state = MatchState{};
    m_state.server = server;
}

void MatchEngine::serveFromFirstServer()
{
    m_state.server = m_firstServeA ? Side::A : Side::B;
}

void MatchEngine::serveFromParity()
{
    m_state.server = ServerForGame(m_state.game, m_firstServeA);
}
