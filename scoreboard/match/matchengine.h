#pragma once

#include "scoreboard/match/matchrules.h"
#include "scoreboard/match/matchstate.h"

enum class PointOutcome {
    Refused,        // countdown running, game or match over: nothing changed
    Scored,
    TechTimeoutDue, // scored, and this point starts the technical timeout
};

// The scoring rules over the one running match. It decides; the window shows
// what it decided and starts the breaks it asks for.
class MatchEngine {
public:
    explicit MatchEngine(int matchFormat = DefaultMatchFormat);

    const MatchState& state() const { return m_state; }
    MatchState& state() { return m_state; }

    int matchFormat() const { return m_matchFormat; }
    void setMatchFormat(int format) { m_matchFormat = format; }
    bool firstServeA() const { return m_firstServeA; }
    void setFirstServeA(bool value) { m_firstServeA = value; }

    bool GameOrMatchOver() const;
    bool matchWon() const { return MatchWon(m_state, m_matchFormat); }

    PointOutcome addPoint(Side scorer, bool countdownRunning);
    bool takePoint(Side side);
    void switchServe();
    // Stores the finished game in its slot and moves to the next game at 0-0.
    // Refused (false) while the game is not finished, or when the game number
    // has no slot, so nothing is ever written outside the seven.
    bool closeGame();
    void RecountGamesWon();
    // Game 1 at 0-0 with no finished games; the serve is set by the caller's
    // next step, as the reset does it after saving.
    void clearMatch();
    void serveFromFirstServer();
    void serveFromParity();

private:
    MatchState m_state;
    int m_matchFormat;
    bool m_firstServeA = true;
};
