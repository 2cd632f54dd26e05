#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "scoreboard/journal/journalreader.h"
#include "scoreboard/journal/matchevent.h"

// What the web server may read of the board's match records. The board sets
// both; tests feed their own. Either may be left empty: nothing to read.
struct MatchRecords {
    // The match in play's journal: its header first, then every event.
    std::function<QList<MatchEvent>()> matchInPlay;
    // The folder that holds every match's journal.
    std::function<QString()> folder;
};

// The matches as the pages' JSON: the match in play's journal whole, and one
// line for each finished match in the folder. A journal only ever grows, so a
// finished match's line is worked out once and kept until its file changes.
class MatchArchive {
public:
    // An answer stays well under what a client may leave unread
    // (GuardedTcpServer::MaxUnsentBytes) before it is cut off.
    static constexpr qint64 MostAnswerBytes = 192 * 1024;
    // A journal of one match is tens of KiB; a larger file in the folder is
    // no journal the board wrote, and is not read.
    static constexpr qint64 MostJournalBytes = 4 * 1024 * 1024;

    void setRecords(MatchRecords records) { m_records = std::move(records); }
    // Tests make the cap small enough to reach.
    void setMostAnswerBytes(qint64 bytes) { m_mostAnswerBytes = bytes; }

    // {"events":[header, event, …]}. Past the cap, the header and the newest
    // events that fit, with "omitted": how many after the header were left out.
    QByteArray matchJson() const;
    // [{file, start, end, …}, …], oldest first; past the cap, the oldest go.
    QByteArray matchesJson();

    // The line of a finished match; nothing for one still open or empty.
    static std::optional<QJsonObject> summary(const QString& fileName, const JournalReading& reading);

private:
    struct Summary {
        qint64 size = 0;
        QDateTime modified;
        QByteArray json; // empty: not a finished match
    };

    const Summary& summaryOf(const QString& path);

    MatchRecords m_records;
    qint64 m_mostAnswerBytes = MostAnswerBytes;
    QHash<QString, Summary> m_summaries;
};
