#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

#include <utility>
#include <vector>

// The match as the scoreboard shows it, sent to every paired remote after
// each change, and to the web pages as JSON. The board computes the flags
// from its own rules, so a viewer only shows them and never has to know
// badminton. A new member is seen by no viewer, and not compared, until it
// has its row in boardStateFields() (protocol/boardstatefield.h).
struct BoardState {
    enum class Break { None, Interval, TechnicalTimeout };
    // How the match ended when not by its last rally.
    enum class Ending { None, Retired, Walkover, Disqualified };
    // A side that may be nobody: the winner before the match is over.
    enum class Party { Nobody, A, B };
    // One player on court: the side, and the index among that side's
    // players (0 the first listed; always 0 in singles).
    struct Player {
        bool sideA = true;
        int index = 0;
        friend bool operator==(const Player& a, const Player& b) { return a.sideA == b.sideA && a.index == b.index; }
        friend bool operator!=(const Player& a, const Player& b) { return !(a == b); }
    };

    QByteArray nameA;
    QByteArray nameB;
    int pointsA = 0;
    int pointsB = 0;
    int gamesWonA = 0;
    int gamesWonB = 0;
    int game = 1;
    bool serveA = true;
    Break breakKind = Break::None;
    int breakSecondsLeft = 0;
    bool matchOver = false;
    bool canAddPoint = false;
    bool canNextGame = false;
    // The counting scheme in play ("3x21"); empty when the board names none.
    QByteArray scheme;
    QByteArray teamA;
    QByteArray teamB;
    // Which side the board shows on the left, as the players stand.
    bool leftSideA = true;
    // The score of every finished game, A's first, in the order played.
    std::vector<std::pair<int, int>> finishedGames;
    // Cards shown in the match so far: yellow a warning, red a fault.
    int yellowCardsA = 0;
    int yellowCardsB = 0;
    int redCardsA = 0;
    int redCardsB = 0;
    // Play is suspended (an injury, a wet court), for this many seconds so far.
    bool suspended = false;
    int suspendedSeconds = 0;
    int shuttles = 0;
    Ending ending = Ending::None;
    // The side that retired, did not turn up or was disqualified.
    Party endedBy = Party::Nobody;
    // Set once the match is over, by its last rally or by an ending.
    Party winner = Party::Nobody;
    bool canUndo = false;
    bool doubles = false;
    // The side's players by name: one in singles, two in doubles, in the
    // order the settings list them. A singles side without a name lists none.
    QByteArrayList playersA;
    QByteArrayList playersB;
    Player server;
    Player receiver{false, 0};
    // The service court the serve comes from, right at an even score.
    bool serveFromRight = true;

    friend bool operator==(const BoardState& a, const BoardState& b);
    friend bool operator!=(const BoardState& a, const BoardState& b) { return !(a == b); }
};

// Lines of key=value, one a field of boardStateFields(), in its order; the
// layout is in protocol/README.md.
QByteArray encodeBoardState(const BoardState& state);
// Keys it does not know are skipped and unreadable numbers read as 0, so a
// newer board's extra fields never stop an older remote.
BoardState decodeBoardState(QByteArrayView text);
