#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "scoreboard/sheet/matchrecord.h"

// The results of many matches, one row a journal: for the tournament desk's
// spreadsheet (CSV) or another program (JSON).
class ResultsTable {
public:
    // Every journal in the folder, oldest first. A damaged journal gives
    // what can be read; one that cannot be read at all is left out, and
    // *skipped gets a line saying which and why.
    static ResultsTable fromFolder(const QString& folder, QStringList* skipped);
    // The same for journals named one by one, in that order.
    static ResultsTable fromJournals(const QStringList& paths, QStringList* skipped);

    // The folder's table written to path in one call, for the board's menu
    // and oru_sheet; false with the reason in *error when it was not.
    static bool writeFolder(const QString& folder, const QString& path, QStringList* skipped, QString* error);

    // Writes the table to path, CSV or JSON by its extension (.json, else
    // CSV), replacing it whole; false with the reason in *error.
    bool write(const QString& path, QString* error) const;
    // UTF-8 with a byte order mark, so spreadsheet programs read the
    // Chinese; fields quoted as RFC 4180 has it, lines ending in CRLF.
    QByteArray csv() const;
    // An array of objects, one a match.
    QByteArray json() const;

    const QList<MatchRecord>& matches() const { return m_matches; }

private:
    QStringList columns() const;
    QStringList row(const MatchRecord& match) const;
    int mostGames() const;

    QList<MatchRecord> m_matches;
};
