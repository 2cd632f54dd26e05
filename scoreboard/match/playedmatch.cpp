#include "scoreboard/match/playedmatch.h"

#include <QJsonArray>

namespace {

constexpr std::array<std::pair<Ending, const char*>, 3> EndingNames{{
    {Ending::Retired, "retired"},
    {Ending::Walkover, "walkover"},
    {Ending::Disqualified, "disqualified"},
}};

int slotOf(Side side)
{
    return side == Side::A ? 0 : 1;
}

} // namespace

const char* endingName(Ending ending)
{
    for (const auto& [each, name] : EndingNames) {
        if (each == ending)
            return name;
    }
    return "";
}

std::optional<Ending> endingNamed(const QString& name)
{
    for (const auto& [each, endingName] : EndingNames) {
        if (name == QLatin1String(endingName))
            return each;
    }
    return std::nullopt;
}

std::optional<Side> journalSideNamed(const QString& name)
{
    if (name == QLatin1String("A"))
        return Side::A;
    if (name == QLatin1String("B"))
        return Side::B;
    return std::nullopt;
}

QString journalSide(Side side)
{
    return side == Side::A ? QStringLiteral("A") : QStringLiteral("B");
}

PlayedMatch::PlayedMatch(const MatchEngine& engine)
    : m_engine(engine)
{
}

void PlayedMatch::setBreakLengths(int intervalSeconds, int technicalSeconds)
{
    m_intervalSeconds = intervalSeconds;
    m_technicalSeconds = technicalSeconds;
}

bool PlayedMatch::canAddPoint() const
{
    return !m_ending && m_engine.canAddPoint(m_break.has_value());
}

bool PlayedMatch::apply(const MatchEvent& event)
{
    const std::optional<Side> side = journalSideNamed(event.text("side"));
    switch (event.type) {
    case EventType::Point: return side && point(*side, event.t);
    case EventType::Minus: return side && minus(*side);
    case EventType::Serve:
        if (m_ending)
            return false;
        m_engine.switchServe();
        return true;
    case EventType::Game: return closeGame(event.t);
    case EventType::Ends:
        m_engine.changeEnds();
        m_changeEndsCue = false;
        return true;
    case EventType::BreakEnd:
        if (!m_break)
            return false;
        m_break.reset();
        // The change of ends is offered for the interval only.
        m_changeEndsCue = false;
        return true;
    case EventType::Card: return side && card(*side, event.text("card"), event.t);
    case EventType::Suspend:
        if (m_suspendedSince || isOver())
            return false;
        m_suspendedSince = event.t;
        return true;
    case EventType::Resume:
        if (!m_suspendedSince)
            return false;
        m_suspendedSince.reset();
        return true;
    case EventType::Shuttle: ++m_shuttles; return true;
    case EventType::Note: return true;
    case EventType::End: {
        const std::optional<Ending> how = endingNamed(event.text("how"));
        if (!side || !how || isOver())
            return false;
        m_ending = how;
        m_endedBy = *side;
        m_break.reset();
        m_suspendedSince.reset();
        m_changeEndsCue = false;
        m_matchOverBanner = true;
        return true;
    }
    case EventType::SwapPlayers:
        if (!side || m_ending)
            return false;
        m_rightCourt[slotOf(*side)] = 1 - m_rightCourt[slotOf(*side)];
        return true;
    case EventType::Match:
    case EventType::Names:
    case EventType::Undo:
    case EventType::Reset: return false;
    }
    return false;
}

// A point while play is suspended is the rally that resumed it.
bool PlayedMatch::point(Side side, qint64 t)
{
    if (!canAddPoint())
        return false;
    const Side server = m_engine.state().server;
    const std::array<int, 2> courts = m_rightCourt;
    if (m_engine.addPoint(side, false) == PointOutcome::TechTimeoutDue) {
        startBreak(BreakKind::TechnicalTimeout, t);
        // In the deciding game the players change ends at the interval; the
        // board only offers it, as the operator sees whether they really do.
        if (m_engine.isDecidingGame() && m_break)
            m_changeEndsCue = true;
    }
    m_suspendedSince.reset();
    // The serving side's players change courts when they win on their serve.
    if (side == server)
        m_rightCourt[slotOf(side)] = 1 - m_rightCourt[slotOf(side)];
    m_rallies.append({side, server, courts});
    return true;
}

// The last rally taken back hands the serve back to who served it; a point
// taken from further back leaves the serve with who has it.
bool PlayedMatch::minus(Side side)
{
    if (!m_engine.takePoint(side))
        return false;
    for (qsizetype i = m_rallies.size() - 1; i >= 0; --i) {
        if (m_rallies[i].winner != side)
            continue;
        if (i == m_rallies.size() - 1) {
            m_engine.setServer(m_rallies[i].server);
            m_rightCourt = m_rallies[i].rightCourt;
        }
        m_rallies.removeAt(i);
        break;
    }
    return true;
}

bool PlayedMatch::closeGame(qint64 t)
{
    if (m_ending || !m_engine.closeGame())
        return false;
    m_engine.recountGamesWon();
    m_rallies.clear();
    m_rightCourt = {0, 0};
    m_break.reset();
    if (m_engine.matchWon())
        m_matchOverBanner = true;
    else
        startBreak(BreakKind::Interval, t);
    return true;
}

// A fault gives the rally to the other side, as the Laws say; when no rally
// can count (a break, the game over) the card is recorded alone.
bool PlayedMatch::card(Side side, const QString& colour, qint64 t)
{
    if (m_ending)
        return false;
    Cards& shown = m_cards[slotOf(side)];
    if (colour == QLatin1String("yellow")) {
        ++shown.yellow;
        return true;
    }
    if (colour != QLatin1String("red"))
        return false;
    ++shown.red;
    if (canAddPoint())
        point(otherSide(side), t);
    return true;
}

void PlayedMatch::startBreak(BreakKind kind, qint64 t)
{
    const int seconds = kind == BreakKind::Interval ? m_intervalSeconds : m_technicalSeconds;
    // A break of no length is no break: points go on.
    if (seconds <= 0)
        return;
    m_break = RunningBreak{kind, seconds, t};
}

void PlayedMatch::resumeBreak(BreakKind kind, int secondsLeft, qint64 asOfMs)
{
    if (secondsLeft > 0)
        m_break = RunningBreak{kind, secondsLeft, asOfMs};
    else
        m_break.reset();
}

void PlayedMatch::stampScore(MatchEvent& event) const
{
    const MatchState& m = m_engine.state();
    event.fields.insert(QStringLiteral("game"), m.game);
    event.fields.insert(QStringLiteral("a"), m.pointsA);
    event.fields.insert(QStringLiteral("b"), m.pointsB);
    event.fields.insert(QStringLiteral("server"), journalSide(m.server));
}

bool PlayedMatch::serveFromRight() const
{
    const MatchState& m = m_engine.state();
    return m.points(m.server) % 2 == 0;
}

PlayerRef PlayedMatch::server(bool doubles) const
{
    return playerInServiceCourt(m_engine.state().server, doubles);
}

// The receiver stands diagonally opposite: in the service court of the same
// name on the other side.
PlayerRef PlayedMatch::receiver(bool doubles) const
{
    return playerInServiceCourt(otherSide(m_engine.state().server), doubles);
}

// The side's player in the court the serve comes from (or goes to).
PlayerRef PlayedMatch::playerInServiceCourt(Side side, bool doubles) const
{
    const int right = rightCourtPlayer(side);
    return {side, doubles ? (serveFromRight() ? right : 1 - right) : 0};
}
