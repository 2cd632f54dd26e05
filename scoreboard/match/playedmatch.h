#pragma once

#include <QList>

#include <array>
#include <optional>

#include "scoreboard/journal/matchevent.h"
#include "scoreboard/match/matchengine.h"
#include "scoreboard/timing/breaks.h"

// How a match ended other than by its last rally.
enum class Ending { Retired, Walkover, Disqualified };
const char* endingName(Ending ending);
std::optional<Ending> endingNamed(const QString& name);

// One player of the match: the side and the index in it (0 the first-listed).
struct PlayerRef {
    Side side = Side::A;
    int player = 0;
    bool operator==(const PlayerRef& o) const { return side == o.side && player == o.player; }
};

struct Cards {
    int yellow = 0; // warnings
    int red = 0; // faults
};

// The match as its events made it, as a value: applying an event changes a
// copy, so the state before each event can be kept for undo, and a journal
// read back at start-up is played through the very same rules. It keeps no
// time of its own; an event's t says when, and the board's countdowns run
// from what is recorded here.
class PlayedMatch {
public:
    PlayedMatch() = default;
    explicit PlayedMatch(const MatchEngine& engine);

    const MatchEngine& engine() const { return m_engine; }
    MatchEngine& engine() { return m_engine; }
    const MatchState& state() const { return m_engine.state(); }

    // Applies one event of the match's play; false, changing nothing, when
    // the rules refuse it now (a point during a break, a card after the
    // end …). Header, undo, reset and names are no play and are refused.
    bool apply(const MatchEvent& event);
    // Writes the match as it stands into an event's fields: game, a, b, server.
    void stampScore(MatchEvent& event) const;

    // A break runs: its kind, and its seconds left as of a moment.
    struct RunningBreak {
        BreakKind kind = BreakKind::Interval;
        int secondsLeft = 0;
        qint64 asOfMs = 0;
    };
    const std::optional<RunningBreak>& runningBreak() const { return m_break; }
    // Breaks are timed by the board; this sets the lengths a new one gets.
    void setBreakLengths(int intervalSeconds, int technicalSeconds);
    // A break taken back by undo runs again with the seconds it had left.
    void resumeBreak(BreakKind kind, int secondsLeft, qint64 asOfMs);

    const Cards& cards(Side side) const { return m_cards[side == Side::A ? 0 : 1]; }
    std::optional<qint64> suspendedSinceMs() const { return m_suspendedSince; }
    int shuttles() const { return m_shuttles; }
    std::optional<Ending> ending() const { return m_ending; }
    // The side that retired, did not turn up or was disqualified.
    Side endedBy() const { return m_endedBy; }

    // Who serves and who receives next, from which service court, by the
    // Laws: the serving side serves from the right court on an even score,
    // the left on an odd one; only the serving side's players change courts,
    // when they win a rally on their serve. Courts are followed in singles
    // too, where each side's one player is player 0 in either court.
    PlayerRef server(bool doubles) const;
    PlayerRef receiver(bool doubles) const;
    bool serveFromRight() const;
    // Which player of the side stands in its right service court.
    int rightCourtPlayer(Side side) const { return m_rightCourt[side == Side::A ? 0 : 1]; }

    bool changeEndsCue() const { return m_changeEndsCue; }
    bool matchOverBanner() const { return m_matchOverBanner; }
    void setMatchOverBanner(bool shown) { m_matchOverBanner = shown; }
    void clearChangeEndsCue() { m_changeEndsCue = false; }

    // Won by games or ended by an ending.
    bool isOver() const { return m_ending || m_engine.matchWon(); }
    bool canAddPoint() const;
    bool canCloseGame() const { return !m_ending && m_engine.canCloseGame(); }

private:
    bool point(Side side, qint64 t);
    bool minus(Side side);
    bool closeGame(qint64 t);
    bool card(Side side, const QString& colour, qint64 t);
    void startBreak(BreakKind kind, qint64 t);
    PlayerRef playerInServiceCourt(Side side, bool doubles) const;

    // Each rally still standing in the game in play: who won it and who
    // served it, so −1 on the last one hands the serve back.
    struct Rally {
        Side winner;
        Side server;
        std::array<int, 2> rightCourt; // before the rally
    };

    MatchEngine m_engine;
    std::optional<RunningBreak> m_break;
    int m_intervalSeconds = 0;
    int m_technicalSeconds = 0;
    std::array<Cards, 2> m_cards{};
    std::optional<qint64> m_suspendedSince;
    int m_shuttles = 0;
    std::optional<Ending> m_ending;
    Side m_endedBy = Side::A;
    bool m_changeEndsCue = false;
    bool m_matchOverBanner = false;
    QList<Rally> m_rallies;
    // Per side (A, B): the player in the right service court; both sides'
    // first-listed players start each game there.
    std::array<int, 2> m_rightCourt{0, 0};
};

// "A" or "B" as the journal spells a side; nothing for anything else.
std::optional<Side> journalSideNamed(const QString& name);
QString journalSide(Side side);
