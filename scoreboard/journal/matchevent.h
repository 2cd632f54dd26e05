#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// What a journal line records; the names are the "type" values of
// README.md in this folder.
enum class EventType {
    Match, // the header
    Point,
    Minus,
    Serve,
    Game,
    Ends,
    BreakEnd,
    Card,
    Suspend,
    Resume,
    Shuttle,
    Note,
    Names,
    End,
    Undo,
    Reset,
    SwapPlayers, // doubles: the two players of a side change service courts
};

const char* eventTypeName(EventType type);
std::optional<EventType> eventTypeNamed(const QString& name);

// One line of a match's journal: when, its number, what, and the rest of
// its fields as written.
struct MatchEvent {
    qint64 t = 0; // milliseconds since 1970-01-01 UTC
    int n = 0; // 0 for the header, then 1, 2, … in the journal
    EventType type = EventType::Match;
    QJsonObject fields; // everything but t, n and type

    // One line, t, n and type first, ending in '\n'.
    QByteArray toLine() const;

    QString text(const char* key) const { return fields.value(QLatin1String(key)).toString(); }
    int number(const char* key, int fallback = 0) const { return fields.value(QLatin1String(key)).toInt(fallback); }
    bool has(const char* key) const { return fields.contains(QLatin1String(key)); }
};

// Why a line was not taken as an event; None when it was.
enum class LineFault { None, NotJson, NoTime, NoType, UnknownType, BackInTime };

// Parses one line (without its '\n'); the event when the fault is None.
// previousT: the time of the last event taken, for the order check.
MatchEvent parseEventLine(const QByteArray& line, qint64 previousT, LineFault* fault);
