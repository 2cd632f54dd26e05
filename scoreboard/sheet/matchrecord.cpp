#include "scoreboard/sheet/matchrecord.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

int sideNamed(const QString& name)
{
    if (name == QLatin1String("A"))
        return 0;
    if (name == QLatin1String("B"))
        return 1;
    return -1;
}

// Follows the events in order, the way the board applied them; every event
// that changes the score carries the score after it, so nothing here needs
// the rules of the game.
class RecordBuilder {
public:
    explicit RecordBuilder(MatchRecord* record)
        : m_record(record)
    {
    }

    void takeHeader(const MatchEvent& header);
    void take(const MatchEvent& event);
    void finish(qint64 lastT);

private:
    SheetGame& game() { return m_record->games.last(); }
    void openGame(int number, int a, int b, int server, qint64 start);
    void takeScore(const MatchEvent& event);
    void point(const MatchEvent& event);
    void minus(const MatchEvent& event);
    void serve(const MatchEvent& event);
    void nextGame(const MatchEvent& event);
    void breakEnd(const MatchEvent& event);
    void card(const MatchEvent& event);
    void resume(const MatchEvent& event);
    void names(const MatchEvent& event);
    void end(const MatchEvent& event);
    void open(SheetIncident::Kind kind, const MatchEvent& event, int side = -1);
    SheetIncident* lastOpen(SheetIncident::Kind kind);

    MatchRecord* m_record;
    int m_server = -1;
    bool m_closed = false; // the match was won; later scores belong to no game
};

void RecordBuilder::takeHeader(const MatchEvent& header)
{
    m_record->matchName = header.text("matchName");
    m_record->scheme = header.text("scheme");
    names(header);
    const QJsonObject start = header.fields.value(QLatin1String("start")).toObject();
    const QJsonArray gamesA = start.value(QLatin1String("gamesA")).toArray();
    const QJsonArray gamesB = start.value(QLatin1String("gamesB")).toArray();
    for (qsizetype i = 0; i < qMin(gamesA.size(), gamesB.size()); ++i) {
        SheetGame earlier;
        earlier.number = int(i) + 1;
        earlier.a = earlier.startA = gamesA[i].toInt();
        earlier.b = earlier.startB = gamesB[i].toInt();
        earlier.winner = earlier.a > earlier.b ? 0 : 1;
        earlier.beforeJournal = true;
        m_record->games << earlier;
    }
    const int server = sideNamed(start.value(QLatin1String("server")).toString(header.text("firstServer")));
    openGame(start.value(QLatin1String("game")).toInt(int(m_record->games.size()) + 1),
        start.value(QLatin1String("a")).toInt(), start.value(QLatin1String("b")).toInt(), server, -1);
}

void RecordBuilder::openGame(int number, int a, int b, int server, qint64 start)
{
    SheetGame next;
    next.number = number;
    next.a = next.startA = a;
    next.b = next.startB = b;
    next.firstServer = server;
    next.start = start;
    m_record->games << next;
    m_server = server;
}

void RecordBuilder::take(const MatchEvent& event)
{
    if (m_record->start < 0)
        m_record->start = event.t;
    if (game().start < 0)
        game().start = event.t;
    switch (event.type) {
    case EventType::Point: point(event); break;
    case EventType::Minus: minus(event); break;
    case EventType::Serve: serve(event); break;
    case EventType::Game: nextGame(event); break;
    case EventType::BreakEnd: breakEnd(event); break;
    case EventType::Card: card(event); break;
    case EventType::Suspend: open(SheetIncident::Suspension, event); break;
    case EventType::Resume: resume(event); break;
    case EventType::Shuttle: m_record->shuttles = event.number("count", m_record->shuttles); break;
    case EventType::Note:
        open(SheetIncident::Note, event);
        m_record->incidents.last().text = event.text("text");
        break;
    case EventType::Names: names(event); break;
    case EventType::End: end(event); break;
    case EventType::Match:
    case EventType::Ends:
    case EventType::SwapPlayers: // who stands where is not on the paper sheet
    case EventType::Undo:
    case EventType::Reset: break;
    }
}

// The score and the serve as they stand after the event, where it says.
void RecordBuilder::takeScore(const MatchEvent& event)
{
    if (m_closed)
        return;
    if (event.has("a"))
        game().a = event.number("a");
    if (event.has("b"))
        game().b = event.number("b");
    if (event.has("server"))
        m_server = sideNamed(event.text("server"));
}

void RecordBuilder::point(const MatchEvent& event)
{
    SheetRally rally;
    rally.t = event.t;
    rally.winner = sideNamed(event.text("side"));
    rally.server = m_server;
    takeScore(event);
    rally.a = game().a;
    rally.b = game().b;
    if (!m_closed)
        game().rallies << rally;
    if (event.text("break") == QLatin1String("technical"))
        open(SheetIncident::Technical, event);
}

// The −1 command takes the point off the sheet when it was the last rally;
// a correction further back only changes the score.
void RecordBuilder::minus(const MatchEvent& event)
{
    const int side = sideNamed(event.text("side"));
    const int before = game().points(side);
    takeScore(event);
    QList<SheetRally>& rallies = game().rallies;
    if (!rallies.isEmpty() && rallies.last().winner == side && side >= 0 && game().points(side) == before - 1)
        rallies.removeLast();
}

void RecordBuilder::serve(const MatchEvent& event)
{
    takeScore(event);
    if (game().rallies.isEmpty())
        game().firstServer = m_server;
}

void RecordBuilder::nextGame(const MatchEvent& event)
{
    const QJsonArray closed = event.fields.value(QLatin1String("closed")).toArray();
    SheetGame& done = game();
    if (closed.size() == 2) {
        done.a = closed[0].toInt();
        done.b = closed[1].toInt();
    }
    done.winner = sideNamed(event.text("winner"));
    done.end = done.rallies.isEmpty() ? event.t : done.rallies.last().t;
    if (event.has("matchWinner")) {
        m_record->winner = sideNamed(event.text("matchWinner"));
        m_record->ending = MatchRecord::Played;
        m_record->end = done.end;
        m_closed = true;
        return;
    }
    if (event.text("break") == QLatin1String("interval"))
        open(SheetIncident::Interval, event);
    openGame(event.number("game", done.number + 1), event.number("a"), event.number("b"),
        event.has("server") ? sideNamed(event.text("server")) : m_server, event.t);
}

void RecordBuilder::breakEnd(const MatchEvent& event)
{
    const bool interval = event.text("break") == QLatin1String("interval");
    SheetIncident* running = lastOpen(interval ? SheetIncident::Interval : SheetIncident::Technical);
    if (!running)
        return;
    running->end = event.t;
    if (interval && !m_closed && game().rallies.isEmpty())
        game().start = event.t;
}

void RecordBuilder::card(const MatchEvent& event)
{
    const int side = sideNamed(event.text("side"));
    const bool red = event.text("card") == QLatin1String("red");
    open(red ? SheetIncident::RedCard : SheetIncident::YellowCard, event, side);
    SheetRally column;
    column.t = event.t;
    column.server = m_server;
    column.cardSide = side;
    column.red = red;
    takeScore(event);
    column.a = game().a;
    column.b = game().b;
    // A fault gives the rally to the other side; a warning gives nothing.
    if (red && side >= 0)
        column.winner = 1 - side;
    if (!m_closed)
        game().rallies << column;
}

void RecordBuilder::resume(const MatchEvent& event)
{
    SheetIncident* suspension = lastOpen(SheetIncident::Suspension);
    if (!suspension)
        return;
    suspension->end = event.t;
    if (event.has("seconds"))
        suspension->seconds = event.number("seconds");
}

void RecordBuilder::names(const MatchEvent& event)
{
    const auto take = [&event](const char* key, QString* into) {
        if (event.has(key))
            *into = event.text(key);
    };
    take("nameA", &m_record->nameA);
    take("nameB", &m_record->nameB);
    take("teamA", &m_record->teamA);
    take("teamB", &m_record->teamB);
}

void RecordBuilder::end(const MatchEvent& event)
{
    const QString how = event.text("how");
    m_record->ending = how == QLatin1String("retired") ? MatchRecord::Retired
        : how == QLatin1String("walkover")             ? MatchRecord::Walkover
        : how == QLatin1String("disqualified")         ? MatchRecord::Disqualified
                                                       : MatchRecord::Unfinished;
    m_record->endingSide = sideNamed(event.text("side"));
    m_record->winner = sideNamed(event.text("winner"));
    m_record->end = event.t;
    if (!m_closed)
        game().end = event.t;
    m_closed = true;
}

// Incidents are noted at the score on the board when they began: a red
// card's own point is not yet in it.
void RecordBuilder::open(SheetIncident::Kind kind, const MatchEvent& event, int side)
{
    SheetIncident incident;
    incident.kind = kind;
    incident.start = event.t;
    incident.game = game().number;
    incident.side = side;
    incident.a = game().a;
    incident.b = game().b;
    m_record->incidents << incident;
}

SheetIncident* RecordBuilder::lastOpen(SheetIncident::Kind kind)
{
    for (qsizetype i = m_record->incidents.size() - 1; i >= 0; --i) {
        SheetIncident& incident = m_record->incidents[i];
        if (incident.kind == kind)
            return incident.end < 0 && incident.seconds < 0 ? &incident : nullptr;
    }
    return nullptr;
}

void RecordBuilder::finish(qint64 lastT)
{
    if (m_record->end < 0)
        m_record->end = lastT;
    if (!m_record->games.isEmpty() && game().winner < 0 && game().end < 0 && !game().rallies.isEmpty())
        game().end = game().rallies.last().t;
}

} // namespace

MatchRecord MatchRecord::fromJournal(const JournalReading& reading)
{
    MatchRecord record;
    RecordBuilder builder(&record);
    builder.takeHeader(reading.header.value_or(MatchEvent()));
    const QList<MatchEvent> events = effectiveEvents(reading.events);
    for (const MatchEvent& event : events)
        builder.take(event);
    builder.finish(events.isEmpty() ? -1 : events.last().t);
    return record;
}

QString MatchRecord::sideName(int side) const
{
    if (!team(side).isEmpty())
        return team(side);
    if (!name(side).isEmpty())
        return name(side);
    return side == 0 ? QStringLiteral("A") : QStringLiteral("B");
}

int MatchRecord::gamesWon(int side) const
{
    int won = 0;
    for (const SheetGame& game : games)
        won += game.winner == side ? 1 : 0;
    return won;
}

QString MatchRecord::endingKey() const
{
    switch (ending) {
    case Played: return QStringLiteral("played");
    case Retired: return QStringLiteral("retired");
    case Walkover: return QStringLiteral("walkover");
    case Disqualified: return QStringLiteral("disqualified");
    case Unfinished: break;
    }
    return QStringLiteral("unfinished");
}
