#pragma once

#include <QList>
#include <QString>

#include "scoreboard/journal/journalreader.h"

// A match as a referee's sheet tells it, followed from its journal's
// events. Sides are 0 (A, name1) and 1 (B); -1 where none is known.
// Every time is milliseconds since 1970-01-01 UTC; -1 where unknown.

// One column of a game's running score: a rally, or a warning that gave
// no point.
struct SheetRally {
    qint64 t = -1;
    int winner = -1; // the side whose score went up; -1 for a warning
    int server = -1; // the side that served it
    int a = 0; // the score after it
    int b = 0;
    int cardSide = -1; // the side shown a card at this column
    bool red = false;
};

struct SheetGame {
    int number = 1;
    qint64 start = -1;
    qint64 end = -1;
    int startA = 0; // where the journal took the game up
    int startB = 0;
    int firstServer = -1;
    int a = 0;
    int b = 0;
    int winner = -1; // -1 while the game is not closed
    bool beforeJournal = false; // finished before the journal began: a score only
    QList<SheetRally> rallies; // warnings included

    int points(int side) const { return side == 0 ? a : b; }
    QString score() const { return QStringLiteral("%1-%2").arg(a).arg(b); }
    qint64 duration() const { return start >= 0 && end >= start ? end - start : -1; }
};

// A break between rallies or games, a suspension of play, a card or a
// note: when, in which game, at what score.
struct SheetIncident {
    enum Kind { Interval, Technical, Suspension, YellowCard, RedCard, Note };
    Kind kind = Note;
    qint64 start = -1;
    qint64 end = -1; // -1 while it did not end in the journal
    int game = 1;
    int side = -1;
    int a = 0;
    int b = 0;
    int seconds = -1; // the length the journal gives, when it gives one
    QString text;

    qint64 lengthMs() const
    {
        return seconds >= 0 ? qint64(seconds) * 1000 : (end >= start && start >= 0 ? end - start : -1);
    }
};

struct MatchRecord {
    enum Ending { Played, Retired, Walkover, Disqualified, Unfinished };

    QString matchName;
    QString scheme;
    QString nameA;
    QString nameB;
    QString teamA;
    QString teamB;
    qint64 start = -1;
    qint64 end = -1;
    QList<SheetGame> games;
    QList<SheetIncident> incidents; // in the order they happened
    int shuttles = 0;
    Ending ending = Unfinished;
    int endingSide = -1; // the side that retired, did not turn up or was disqualified
    int winner = -1;

    // The journal's events still standing, read the way a referee reads
    // them. A journal without a header gives what its events tell.
    static MatchRecord fromJournal(const JournalReading& reading);

    QString name(int side) const { return side == 0 ? nameA : nameB; }
    QString team(int side) const { return side == 0 ? teamA : teamB; }
    // The team when one is set, else the players: how the side is called.
    QString sideName(int side) const;
    int gamesWon(int side) const;
    qint64 duration() const { return start >= 0 && end >= start ? end - start : -1; }
    // "played", "retired", "walkover", "disqualified" or "unfinished".
    QString endingKey() const;
    bool hasEvents() const { return start >= 0; }
};
