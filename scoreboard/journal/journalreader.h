#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include "scoreboard/journal/matchevent.h"

// A journal as read back: the header, the events after it, and what had to
// be skipped. Reading never fails: a damaged file gives what it can.
struct JournalReading {
    std::optional<MatchEvent> header;
    QList<MatchEvent> events; // in file order, the header not among them
    int notJson = 0; // lines that are no JSON object (garbage)
    int incomplete = 0; // objects without an integer t or a type
    int unknownType = 0;
    int backInTime = 0;
    bool tornLastLine = false; // the last line ends without '\n' and does not parse
    // Where the next event's number starts: one past the highest read.
    int nextNumber = 1;

    int skipped() const { return notJson + incomplete + unknownType + backInTime + (tornLastLine ? 1 : 0); }
    // For the operator, in Chinese; empty when nothing was skipped.
    QString skippedText() const;

    static JournalReading read(const QByteArray& bytes);
};

// The events still standing: each undo takes back the last standing event
// of play before it (never the header, a reset or a change of names), and
// goes itself.
QList<MatchEvent> effectiveEvents(const QList<MatchEvent>& events);
