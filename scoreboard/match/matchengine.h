#pragma once

#include <QByteArray>

#include "scoreboard/match/countingscheme.h"
#include "scoreboard/match/matchrules.h"
#include "scoreboard/match/matchstate.h"

enum class PointOutcome {
    Refused, // countdown running, game or match over: nothing changed
    Scored,
    TechTimeoutDue, // scored, and this point starts the in-game interval
};

// The scoring rules over the one running match, counted by one scheme. It
// decides; MatchController starts the breaks it asks for and tells the rest.
class MatchEngine {
public:
    explicit MatchEngine(const CountingScheme& scheme = defaultCountingScheme());

    const MatchState& state() const { return m_state; }
    // Takes a match as it was stored (or set up by a test) whole; play goes
    // on from there under the rules.
    void restore(const MatchState& state) { m_state = state; }
    // The serve as it was stored, when the board takes it back after a restart.
    void setServer(Side server) { m_state.server = server; }

    const CountingScheme& scheme() const { return m_scheme; }
    // As oru.ini and the remote link name it: "3x21", "2x21+11".
    QByteArray schemeName() const { return QByteArray(m_scheme.name); }
    // The game in play is the last the match can have.
    bool isDecidingGame() const { return m_state.game == m_scheme.games; }
    // Takes effect from the next point; the match in play is kept as it is.
    void setScheme(const CountingScheme& scheme) { m_scheme = scheme; }
    // The number of games the match can have.
    int matchFormat() const { return m_scheme.games; }
    bool firstServeA() const { return m_firstServeA; }
    void setFirstServeA(bool value) { m_firstServeA = value; }

    bool isGameOrMatchOver() const;
    bool matchWon() const { return isMatchWon(m_state, m_scheme.games); }

    PointOutcome addPoint(Side scorer, bool countdownRunning);
    bool takePoint(Side side);
    void switchServe();
    // Stores the finished game in its slot and moves to the next game at 0-0.
    // Refused (false) while the game is not finished, or when the game number
    // has no slot, so nothing is ever written outside the seven.
    bool closeGame();
    // Whether closeGame() would act now.
    bool canCloseGame() const;
    // Whether a point would count now, given whether a break runs.
    bool canAddPoint(bool countdownRunning) const { return !countdownRunning && !isGameOrMatchOver(); }
    void recountGamesWon();
    // Game 1 at 0-0 with no finished games; the serve is set by the caller's
    // next step, as the reset does it after saving.
    void clearMatch();
    void changeEnds();
    void serveFromFirstServer();
    void serveFromParity();

private:
    const GameRules& rulesInPlay() const { return m_scheme.rulesForGame(m_state.game); }

    MatchState m_state;
    CountingScheme m_scheme;
    bool m_firstServeA = true;
};
